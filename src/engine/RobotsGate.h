#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "analysis/links/RobotsRules.h"
#include "engine/CrawlRequest.h"
#include "engine/HostPace.h"
#include "engine/HttpClient.h"
#include "engine/SearchPresenter.h"
#include "engine/SiteFiles.h"

namespace tolvane {

// The product token a polite crawl looks for in robots.txt.
inline constexpr const char* kRobotsAgentToken = "Tolvane";

// The robots gate (--obey-robots): fetches each origin's robots.txt once, before the first page
// of the origin leaves, keeps its rules for the crawl, and answers for each page whether it may
// go, must wait for the rules, or is disallowed. It also reads robots.txt for the sitemap seeder
// when it does not obey it.
class RobotsGate {
  public:
    enum class Answer { Allow, Deny, Wait };

    RobotsGate(SiteFiles& files, HostPace& pace, SearchPresenter& view)
        : files_(files), pace_(pace), view_(view) {}

    // A new search: forgets every origin's rules; `obeys` says whether pages wait for them.
    void Start(bool obeys);
    bool Obeys() const { return obeys_; }
    // Asks for the origin's robots.txt unless it was asked for already in this search.
    void Request(const std::string& robotsAddress);
    // Whether the page at `address` (of `host`, as HostKeyOf gives it) may leave now. Wait asks
    // for the rules and holds the host until they are read; Deny counts the page as skipped.
    Answer Check(std::string_view address, std::string_view host);
    // Takes a robots.txt response as its origin's rules (see RobotsAvailabilityOf) and applies
    // its Crawl-delay; returns the parsed file when the response had rules, for its Sitemap
    // lines.
    std::optional<RobotsTxt> Read(const CrawlRequest& request, std::string_view body,
                                  const RequestOutcome& outcome);
    // Pages never fetched because robots.txt disallows them.
    std::size_t Skipped() const { return skipped_; }

  private:
    enum class RulesState { Pending, Known };
    struct OriginRules {
        RulesState state = RulesState::Pending;
        RobotsAgentRules rules;
    };

    SiteFiles& files_;
    HostPace& pace_;
    SearchPresenter& view_;
    bool obeys_ = false;
    // By robots.txt address, which names the origin. Kept for the whole search: a link to the
    // origin found later must not fetch its robots.txt again.
    std::unordered_map<std::string, OriginRules> origins_;
    std::size_t skipped_ = 0;
};

}  // namespace tolvane
