/*
 * Decides which links of a fetched page go into the link queue. AdmitPageLinks resolves every
 * target against the page address, then runs each through a fixed series of tests: visited, mail
 * and script links, binary extensions, length, leaving the start site, the keyword-search
 * cleaning, the site filter and the URL filter. Survivors are queued under their keyed form, at a
 * depth that depends on whether the link and the page lie on the start site. SiteHost and
 * IsOtherSite decide what counts as the same site.
 */
#include "analysis/links/LinkAdmission.h"

#include "analysis/TextHelpers.h"
#include "analysis/links/CaseKeyedAddress.h"
#include "analysis/links/LinkResolver.h"
#include "analysis/links/UrlParts.h"

namespace tolvane {

namespace {

// Substring test of the admission rules: exact, and an empty text never occurs.
bool Occurs(std::string_view needle, std::string_view haystack) {
    return PosFrom(needle, haystack, 1, false) != 0;
}

bool SiteFilterRejects(const AdmissionRules& rules, std::string_view address) {
    return rules.siteFilterOn && rules.siteFilter.AnyOccursIn(address);
}

}  // namespace

namespace {

// A site as IsOtherSite compares it: the host as written, and without any "www.". The views
// point into the host's text, or into the object itself when "www." had to be removed.
class SiteHost {
  public:
    explicit SiteHost(std::string_view host) : host_(host), site_(host) {
        if (ContainsIgnoringCase(host, "www.")) {
            withoutWww_ = ReplaceAll("www.", "", host, true);
            site_ = withoutWww_;
        }
    }
    // Copying is deleted because site_ may view withoutWww_; a copy's view would still point into
    // the original's string.
    SiteHost(const SiteHost&) = delete;
    SiteHost& operator=(const SiteHost&) = delete;
    std::string_view Host() const { return host_; }
    std::string_view Site() const { return site_; }

  private:
    std::string_view host_;
    std::string_view site_;
    std::string withoutWww_;
};

bool IsOtherSite(const SiteHost& a, const SiteHost& b) {
    if (a.Host() == b.Host()) return false;
    return !Occurs(a.Site(), b.Site()) && !Occurs(b.Site(), a.Site());
}

// A document with no dot is looked up as the empty extension rather than skipped.
bool HasBinaryExtension(const SortedStringList& binaryExtensions, std::string_view document) {
    std::size_t dot = document.find('.');
    return binaryExtensions.Contains(dot == std::string_view::npos ? std::string_view()
                                                                   : document.substr(dot + 1));
}

}  // namespace

bool IsOtherSite(std::string_view a, std::string_view b) {
    const std::string hostA = SplitUrl(a).host;
    const std::string hostB = SplitUrl(b).host;
    return IsOtherSite(SiteHost(hostA), SiteHost(hostB));
}

bool IsBinaryLink(const SortedStringList& binaryExtensions, std::string_view address) {
    return HasBinaryExtension(binaryExtensions, SplitUrl(address).document);
}

// With an empty word list nothing is found and the result is 0, not 2.
int CountContainedWords(const std::vector<std::string>& words, std::string_view address) {
    std::size_t found = 0;
    for (const std::string& word : words)
        found += ContainsIgnoringCase(address, word) ? 1 : 0;
    if (found == 0) return 0;
    return found == words.size() ? 2 : 1;
}

// For example, mustNotContain {"ads", "track"} without mustNotContainAll rejects an address
// holding either word. With mustNotContainAll set, it rejects only one holding both. An empty
// mustContain accepts whatever survived the first test.
bool UrlFilterAccepts(const UrlFilter& filter, std::string_view address) {
    if (!filter.mustNotContain.empty()) {
        int count = CountContainedWords(filter.mustNotContain, address);
        if (filter.mustNotContainAll ? count == 2 : count > 0) return false;
    }
    if (filter.mustContain.empty()) return true;
    int count = CountContainedWords(filter.mustContain, address);
    return filter.mustContainAll ? count == 2 : count > 0;
}

void AdmitPageLinks(const AdmissionRules& rules, const SortedStringList& binaryExtensions,
                    std::string_view pageAddress, int pageDepth,
                    const std::vector<std::string>& pageLinks, const SortedStringList& visitedLinks,
                    LinkQueue& linkQueue) {
    const PageLinkResolver resolver(pageAddress);
    std::vector<std::string> addresses;
    addresses.reserve(pageLinks.size());
    for (const std::string& target : pageLinks)
        addresses.push_back(resolver.Normalise(target));

    // The start site and whether the page lies on it are the same for every link of the page.
    const bool siteSearch = rules.mode == SearchMode::SiteSearch;
    // Outside a site search both hosts stay empty and pageOnStartSite is false, so no link is ever
    // marked external.
    const std::string startHost = siteSearch ? SplitUrl(rules.startingAddress).host : std::string();
    const std::string pageHost = siteSearch ? SplitUrl(pageAddress).host : std::string();
    const SiteHost startSite(startHost);
    const bool pageOnStartSite = siteSearch && !IsOtherSite(startSite, SiteHost(pageHost));
    std::string scratch;

    // Every link of the page is one level below it.
    const int depth = pageDepth + 1;
    std::string keyed;
    // The form the visited list and the queue know the address by.
    const auto key = [&](const std::string& address) -> const std::string& {
        // The returned reference is to keyed, which the next call overwrites, so each result is
        // used before key is called again.
        if (!rules.caseSensitivePaths) return address;
        keyed = CaseKeyedAddress(address);
        return keyed;
    };
    for (std::string& address : addresses) {
        if (visitedLinks.Contains(key(address))) continue;
        if (ContainsIgnoringCase(address, "mailto:")) continue;
        if (ContainsIgnoringCase(address, "javascript:")) continue;
        const UrlView parts = SplitUrlView(address, scratch);
        if (HasBinaryExtension(binaryExtensions, parts.document)) continue;
        if (rules.lengthLimitOn && address.size() > rules.lengthLimit) continue;
        bool external = false;
        if (siteSearch && IsOtherSite(startSite, SiteHost(parts.host))) {
            if (!rules.limits.processExternal) continue;
            external = true;
        }
        if (rules.mode == SearchMode::KeywordSearch) {
            address = CleanEngineLink(address);
            // Cleaning may turn the link into an address already fetched, so the visited list is
            // asked again.
            if (visitedLinks.Contains(key(address))) continue;
            if (rules.ignoreWords.AnyOccursIn(address)) continue;
            // A site text of three characters or fewer is not applied at all.
            if (rules.siteText.size() > 3 && !ContainsIgnoringCase(address, rules.siteText))
                continue;
        }
        if (SiteFilterRejects(rules, address)) continue;
        if (!UrlFilterAccepts(rules.urlFilter, address)) continue;

        // A link on the start site obeys depthLimit unless unlimited is set. For a link that
        // leaves the site, externalDepth applies only when the page itself is off the start site.
        // With externalDepth 2, a link from an outside page at depth 1 gets depth 2 and is queued.
        // One from depth 2 would get 3 and is dropped.
        if (!external) {
            if (depth > rules.limits.depthLimit && !rules.limits.unlimited) continue;
            linkQueue.Add(depth, key(address));
        } else if (pageOnStartSite) {
            // A link that leaves the start site starts its own depth count.
            linkQueue.Add(0, key(address));
        } else if (depth <= rules.limits.externalDepth) {
            linkQueue.Add(depth, key(address));
        }
    }
}

}  // namespace tolvane
