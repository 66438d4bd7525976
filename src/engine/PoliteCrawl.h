#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/links/RobotsRules.h"
#include "engine/EngineTime.h"
#include "engine/HostPace.h"
#include "engine/HttpClient.h"
#include "engine/SearchOptions.h"
#include "engine/SearchPresenter.h"
#include "engine/SlotPool.h"

namespace tolvane {

// The product token a polite crawl looks for in robots.txt.
inline constexpr const char* kRobotsAgentToken = "Tolvane";
// The most sitemap files read for one starting site, indexes included.
inline constexpr std::size_t kMostSitemapFilesPerSite = 1000;

// What a polite crawl has done that the user hears of at its end.
struct PoliteCounts {
    std::size_t skippedByRobots = 0;  // pages robots.txt disallowed, never fetched
    std::size_t givenUpBusy = 0;      // pages whose server stayed busy past the retries
};

// The dispatcher of a paced crawl (PoliteCrawlOptions::Paced): it fills the free slots host by
// host, keeping each host to its pace, fetches each origin's robots.txt before its first page
// and skips what it disallows, tries pages a busy server turned away again later, and reads the
// sitemaps of the starting sites.
class PoliteCrawl {
  public:
    // Queues the addresses a sitemap lists, as links of the sitemap found at depth 0.
    using AdmitListed =
        std::function<void(const std::string& sitemap, const std::vector<std::string>& addresses)>;
    // The event loop's wall clock, in seconds since 1970, for Retry-After dates.
    using WallClock = std::function<std::int64_t()>;

    PoliteCrawl(SlotPool& pool, SearchPresenter& view, const MillisecondClock& clock,
                TimerFactory& timers, std::function<void()> onWaitOver, AdmitListed admitListed,
                WallClock wallClock);

    // A new search with these options. Inactive when the options are not paced: the plain
    // dispatcher then runs the search. Sitemaps are read only where readsSitemaps allows.
    void Start(const PoliteCrawlOptions& options, bool readsSitemaps);
    // A starting address of the new search: its site is read first (its robots.txt and
    // sitemaps) where the options ask for it.
    void AddStartAddress(std::string_view address);
    // The options again at Continue: the pace may have changed while paused.
    void Continue(const PoliteCrawlOptions& options);
    bool Active() const { return active_; }

    // Fills the free slots; false when nothing is left to do (as SlotPool::DispatchQueue).
    bool Dispatch();
    // A final response header; true when it was this dispatcher's to handle (a file about a
    // site, or a busy answer to be tried again), so the page check is not made.
    bool OnHeader(FetchSlot& slot, int status);
    // A completion; true when it was not a page to read.
    bool OnDone(FetchSlot& slot, const RequestOutcome& outcome);
    // Before the slots are paused: the files about sites in flight are fetched again later.
    void OnPause();
    // Stops the pace timer, at the end of a search.
    void Halt();

    const PoliteCounts& Counts() const { return counts_; }

  private:
    enum class RobotsState { Pending, Known };
    struct OriginRobots {
        RobotsState state = RobotsState::Pending;
        RobotsAgentRules rules;
    };
    struct SupportFetch {
        FetchKind kind;
        std::string address;
        std::string site;  // the robots.txt address of the site the file is about
        int nesting = 0;   // sitemaps: 1 for one an index names
    };

    // Starts a file about a site if one may go now; true when it did.
    bool StartSupport(FetchSlot& slot);
    // Takes the queue's next entry that may go now into the slot; false when none may.
    bool StartNextPage(FetchSlot& slot);
    void QueueRobotsFetch(const std::string& robotsAddress);
    void ReadRobots(const FetchSlot& slot, const RequestOutcome& outcome);
    void QueueSitemap(const std::string& address, const std::string& site, int nesting);
    void TakeSitemap(const FetchSlot& slot, const RequestOutcome& outcome);
    void RetryLater(FetchSlot& slot);
    void OnTick();
    void UpdateTimer();

    SlotPool& pool_;
    SearchPresenter& view_;
    const MillisecondClock& clock_;
    HostPace pace_;
    std::unique_ptr<RepeatingTimer> timer_;
    std::function<void()> onWaitOver_;
    AdmitListed admitListed_;
    WallClock wallClock_;

    bool active_ = false;
    PoliteCrawlOptions options_;
    bool readsSitemaps_ = false;
    // By robots.txt address, which names the origin.
    std::unordered_map<std::string, OriginRobots> robots_;
    std::unordered_set<std::string> startSites_;
    std::deque<SupportFetch> support_;
    std::unordered_set<std::string> sitemapsSeen_;
    std::unordered_map<std::string, std::size_t> sitemapFilesPerSite_;
    std::unordered_map<std::string, int> busyRetries_;  // by address
    PoliteCounts counts_;
};

}  // namespace tolvane
