#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/links/RobotsRules.h"
#include "engine/CrawlRequest.h"
#include "engine/HttpClient.h"
#include "engine/SearchPresenter.h"
#include "engine/SiteFiles.h"

namespace tolvane {

// The most sitemap files read for one starting site, indexes included.
inline constexpr std::size_t kMostSitemapFilesPerSite = 1000;

// A seeding source (--sitemaps), not a dispatcher: for each starting site it asks for the
// sitemaps its robots.txt names and the one at its root, reads them (an index one level deep),
// and hands the addresses they list on the site's own host to the queue.
class SitemapSeeder {
  public:
    // Queues the addresses a sitemap lists, as links of the sitemap found at depth 0.
    using AdmitListed =
        std::function<void(const std::string& sitemap, const std::vector<std::string>& addresses)>;

    SitemapSeeder(SiteFiles& files, SearchPresenter& view, AdmitListed admitListed)
        : files_(files), view_(view), admitListed_(std::move(admitListed)) {}

    // A new search, reading sitemaps or not.
    void Start(bool on);
    bool On() const { return on_; }
    // A starting site, known by its robots.txt address; its sitemaps are asked for once its
    // robots.txt has been read.
    void AddStartSite(const std::string& robotsAddress);
    // A site's robots.txt was read; `file` is the parsed file when it had one.
    void OnRobotsRead(const std::string& robotsAddress, const RobotsTxt* file);
    // A sitemap's response; `sitemap` is its address.
    void Read(const CrawlRequest& request, const std::string& sitemap, std::string_view body,
              const RequestOutcome& outcome);

  private:
    void Request(const std::string& address, const std::string& site, int nesting);

    SiteFiles& files_;
    SearchPresenter& view_;
    AdmitListed admitListed_;
    bool on_ = false;
    std::unordered_set<std::string> startSites_;
    std::unordered_set<std::string> seen_;
    std::unordered_map<std::string, std::size_t> filesPerSite_;
};

}  // namespace tolvane
