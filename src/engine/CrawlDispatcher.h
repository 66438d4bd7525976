#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/EngineTime.h"
#include "engine/HostPace.h"
#include "engine/HttpClient.h"
#include "engine/RetryGate.h"
#include "engine/RobotsGate.h"
#include "engine/SearchOptions.h"
#include "engine/SearchPresenter.h"
#include "engine/SiteFiles.h"
#include "engine/SitemapSeeder.h"
#include "engine/SlotPool.h"

namespace tolvane {

// What the gates of a crawl have done that the user hears of at its end.
struct GateCounts {
    std::size_t skippedByRobots = 0;  // pages robots.txt disallowed, never fetched
    std::size_t givenUpBusy = 0;      // pages whose server stayed busy past the retries
};

// The one dispatcher of every web search: fills the free slots of the pool from the queue. With
// every polite-crawl option off a request leaves in queue order and no gate is asked. With any
// on (PoliteCrawlOptions::Paced) the queue is taken host by host, the files about sites go
// first, and each page passes the gates that are on: robots (RobotsGate), pace (HostPace) and
// busy retries (RetryGate); the sitemap seeder adds to the queue.
class CrawlDispatcher {
  public:
    CrawlDispatcher(SlotPool& pool, SearchPresenter& view, const MillisecondClock& clock,
                    TimerFactory& timers, std::function<void()> onWaitOver,
                    SitemapSeeder::AdmitListed admitListed, RetryGate::WallClock wallClock);

    // A new search with these options; sitemaps are read only where readsSitemaps allows.
    void Start(const PoliteCrawlOptions& options, bool readsSitemaps);
    // A starting address of the new search: its site is read first (its robots.txt and
    // sitemaps) where the options ask for it.
    void AddStartAddress(std::string_view address);
    // The options again at Continue: the pace may have changed while paused; what the crawl
    // obeys cannot.
    void Continue(const PoliteCrawlOptions& options);

    // Fills the free slots; false when nothing is left to do: the queue and the files about
    // sites are empty and no slot in use is transferring.
    bool DispatchQueue();
    // A final response header; true when it was the gates' to handle (a file about a site, or
    // a busy answer to be tried again), so the page check is not made.
    bool OnHeader(FetchSlot& slot, int status);
    // A completion; true when it was not a page to read.
    bool OnDone(FetchSlot& slot, const RequestOutcome& outcome);
    // Before the slots are paused: the files about sites in flight are fetched again later.
    void OnPause();
    // Stops the pace timer, at the end of a search.
    void Halt();

    GateCounts Counts() const { return {robots_.Skipped(), retry_.GivenUp()}; }

  private:
    // Starts a file about a site if one may go now; true when it did.
    bool StartSiteFile(FetchSlot& slot);
    // Takes the queue's next entry that may go now into the slot; false when none may.
    bool StartNextPage(FetchSlot& slot);
    bool StartNextGatedPage(FetchSlot& slot);
    void OnTick();
    void UpdateTimer();

    SlotPool& pool_;
    HostPace pace_;
    SiteFiles siteFiles_;
    RobotsGate robots_;
    RetryGate retry_;
    SitemapSeeder sitemaps_;
    std::unique_ptr<RepeatingTimer> timer_;
    std::function<void()> onWaitOver_;
    // Any polite-crawl option is on: the queue is taken host by host through the gates.
    bool gated_ = false;
};

}  // namespace tolvane
