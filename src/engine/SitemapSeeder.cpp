/*
 * Finds the pages a starting site lists in its sitemaps and hands them on to be queued. Start
 * opens a search, AddStartSite marks the robots.txt addresses of the starting sites, and
 * OnRobotsRead asks for each site's sitemaps through the shared SiteFiles. Read then takes each
 * sitemap's response, following an index one level down. The seen set and the per-site counts stop
 * a sitemap from being read twice and limit the files of any site.
 */
#include "engine/SitemapSeeder.h"

#include "analysis/Ascii.h"
#include "analysis/links/LinkQueue.h"
#include "analysis/links/LinkResolver.h"
#include "sources/SitemapReader.h"

namespace tolvane {

namespace {

// The sitemap every site may have at its root.
std::string RootSitemapAddress(const std::string& robotsAddress) {
    return robotsAddress.substr(0, robotsAddress.size() - std::string_view("robots.txt").size()) +
           "sitemap.xml";
}

}  // namespace

// The sets and counts of the last search are emptied, so nothing carries over to the next one.
void SitemapSeeder::Start(bool on) {
    on_ = on;
    startSites_.clear();
    seen_.clear();
    filesPerSite_.clear();
}

void SitemapSeeder::AddStartSite(const std::string& robotsAddress) {
    if (on_) startSites_.insert(robotsAddress);
}

void SitemapSeeder::OnRobotsRead(const std::string& robotsAddress, const RobotsTxt* file) {
    // Only robots.txt files of starting sites lead to sitemaps; those of other origins met in the
    // crawl do not.
    if (!on_ || !startSites_.contains(robotsAddress)) return;
    if (file != nullptr) {
        // A relative address is relative to robots.txt's own (RFC 3986 §5).
        for (const std::string& sitemap : file->Sitemaps())
            Request(NormaliseLink(robotsAddress, sitemap), robotsAddress, 0);
    }
    // The root sitemap is asked for even when robots.txt was missing; if robots.txt named the same
    // address, the seen check drops the second request.
    Request(RootSitemapAddress(robotsAddress), robotsAddress, 0);
}

void SitemapSeeder::Request(const std::string& address, const std::string& site, int nesting) {
    // A site lists only its own pages and sitemaps.
    if (HostKeyOf(address) != HostKeyOf(site)) return;
    // An address without a scheme cannot be fetched as written.
    if (address.find("://") == std::string::npos) return;
    std::size_t& files = filesPerSite_[site];
    // The cap is checked before the address is marked seen, so an address refused here does not
    // count against the site.
    if (files >= kMostSitemapFilesPerSite) return;
    // Addresses are compared in lower case, so two spellings that differ only in case are read
    // once.
    if (!seen_.insert(AsciiLowered(address)).second) return;
    ++files;
    CrawlRequest file;
    file.kind = FetchKind::Sitemap;
    file.address = address;
    file.site = site;
    file.nesting = nesting;
    files_.Add(std::move(file));
}

void SitemapSeeder::Read(const CrawlRequest& request, const std::string& sitemap,
                         std::string_view body, const RequestOutcome& outcome) {
    // A capped body is still read, as far as it goes.
    const bool whole = outcome.kind == RequestOutcome::Kind::Complete ||
                       outcome.kind == RequestOutcome::Kind::BodyCapped;
    // A site without a sitemap answers 404, which is nothing to tell.
    if (!whole || outcome.status < 200 || outcome.status > 299) return;
    const SitemapContent content = ReadSitemap(body);
    if (!content.problem.empty()) {
        view_.ShowDiagnostic(DiagnosticLabel::Error, "Sitemap " + sitemap + ": " + content.problem);
    }
    for (const std::string& entry : content.skippedEntries)
        view_.ShowNotice("Sitemap " + sitemap + ": " + entry);
    // The content reports more skipped entries than it names; the rest are told as one count.
    if (content.skippedEntryCount > content.skippedEntries.size()) {
        view_.ShowNotice("Sitemap " + sitemap + ": " +
                         std::to_string(content.skippedEntryCount - content.skippedEntries.size()) +
                         " more entries are skipped");
    }
    if (content.kind == SitemapContent::Kind::Index) {
        // An index names sitemaps, not further indexes.
        if (request.nesting != 0) return;
        for (const std::string& named : content.addresses)
            Request(named, request.site, 1);
        return;
    }
    // Only addresses on the starting site's own host are queued.
    std::vector<std::string> listed;
    const std::string siteHost = HostKeyOf(request.site);
    for (const std::string& address : content.addresses) {
        if (HostKeyOf(address) == siteHost) listed.push_back(address);
    }
    if (!listed.empty()) admitListed_(sitemap, listed);
}

}  // namespace tolvane
