/*
 * Hands requests from the link queue to the pool's free slots. In a gated crawl, each page passes
 * the robots, pace and busy-retry gates, and queued site files (robots.txt, sitemaps) go ahead of
 * pages. Start begins each search: it marks leftover site-file requests Stale and resets every
 * gate, and AddStartAddress and DispatchQueue follow it. The pool's completion path calls OnHeader
 * and OnDone, which release the host's pace count and pass site-file bodies to the robots gate or
 * the sitemap seeder. A repeating timer re-checks the hosts that wait on time and stays on only
 * while some host does.
 */
#include "engine/CrawlDispatcher.h"

#include "analysis/links/QueueEntry.h"

namespace tolvane {

namespace {

// How often the hosts that wait on time are looked at.
constexpr int kPaceTickMs = 20;

// The delay option becomes the least gap between two starts to one host, and perHost the cap on
// requests at once.
PaceRules PaceRulesOf(const PoliteCrawlOptions& options) {
    return PaceRules{options.perHost, static_cast<std::uint32_t>(options.delayMs)};
}

}  // namespace

CrawlDispatcher::CrawlDispatcher(SlotPool& pool, SearchPresenter& view,
                                 const MillisecondClock& clock, TimerFactory& timers,
                                 std::function<void()> onWaitOver,
                                 SitemapSeeder::AdmitListed admitListed,
                                 RetryGate::WallClock wallClock)
    : pool_(pool),
      pace_(pool.Queue(), clock),
      robots_(siteFiles_, pace_, view),
      retry_(pace_, pool.Queue(), clock, std::move(wallClock)),
      sitemaps_(siteFiles_, view, std::move(admitListed)),
      timer_(timers.CreateTimer(kPaceTickMs, [this] { OnTick(); })),
      onWaitOver_(std::move(onWaitOver)) {
}

void CrawlDispatcher::Start(const PoliteCrawlOptions& options, bool readsSitemaps) {
    // Files about sites still arriving for the search this one replaces are read by no one.
    for (int i = 1; i <= SlotPool::kSlotCount; ++i) {
        // A page in a slot keeps its kind; a robots.txt or sitemap becomes Stale, so OnDone drops
        // its body instead of feeding the new search's gates.
        CrawlRequest& request = pool_.Slot(i).request;
        if (request.kind != FetchKind::Page) request.kind = FetchKind::Stale;
        // With the host cleared, OnDone makes no RequestEnded call against the HostPace that Reset
        // below empties.
        request.host.clear();
    }
    // Every later branch turns on this; when it is false no gate is started and the queue is taken
    // in plain order.
    gated_ = options.Paced();
    siteFiles_.Clear();
    robots_.Start(gated_ && options.obeyRobots);
    retry_.Start(gated_ && options.retryBusy);
    sitemaps_.Start(gated_ && options.sitemaps && readsSitemaps);
    pace_.Reset(PaceRulesOf(options));
    // The queue indexes entries by host only when gated, which lets HostPace hold a host's entries
    // back.
    pool_.Queue().IndexByHost(gated_);
    // Off until UpdateTimer finds a host that waits on time.
    timer_->SetActive(false);
}

void CrawlDispatcher::AddStartAddress(std::string_view address) {
    if (!gated_) return;
    const std::string robotsAddress = RobotsTxtAddress(address);
    // An empty robots.txt address means no site could be taken from the address, so nothing about
    // it is fetched.
    if (robotsAddress.empty()) return;
    sitemaps_.AddStartSite(robotsAddress);
    // The sitemaps are named in robots.txt, so it is read even when its rules are not obeyed;
    // when they are, the site's pages wait for it.
    if (sitemaps_.On() || robots_.Obeys()) robots_.Request(robotsAddress);
}

void CrawlDispatcher::Continue(const PoliteCrawlOptions& options) {
    if (!gated_) return;
    const PaceRules rules = PaceRulesOf(options);
    // SetRules refreshes every known host, so it is called only when perHost or the gap really
    // changed.
    if (rules.perHost != pace_.Rules().perHost || rules.gapMs != pace_.Rules().gapMs) {
        pace_.SetRules(rules);
    }
}

bool CrawlDispatcher::StartSiteFile(FetchSlot& slot) {
    // TakeReady yields only a file that may go now under the queue's host holds.
    std::optional<CrawlRequest> file = siteFiles_.TakeReady(pool_.Queue());
    if (!file) return false;
    std::string host = HostKeyOf(file->address);
    pool_.StartSiteFile(std::move(*file), slot);
    // Counted at the pace gate, and the host kept on the slot, so OnDone can release the count
    // when the file completes.
    pace_.RequestStarted(host);
    slot.request.host = std::move(host);
    return true;
}

bool CrawlDispatcher::StartNextPage(FetchSlot& slot) {
    if (gated_) return StartNextGatedPage(slot);
    LinkQueue& queue = pool_.Queue();
    if (queue.Empty()) return false;
    pool_.StartPage(queue.TakeFirst(), slot);
    return true;
}

bool CrawlDispatcher::StartNextGatedPage(FetchSlot& slot) {
    LinkQueue& queue = pool_.Queue();
    // TakeFirstReady skips held hosts; the loop passes over entries that are denied or must wait
    // until one starts or none is ready.
    while (std::optional<std::string> entry = queue.TakeFirstReady()) {
        const std::string address = pool_.AddressOf(EntryAddress(*entry));
        std::string host = HostKeyOf(address);
        if (robots_.Obeys()) {
            switch (robots_.Check(address, host)) {
                case RobotsGate::Answer::Allow:
                    break;
                case RobotsGate::Answer::Wait:
                    // Its site's robots.txt comes first; the page waits with its host.
                    queue.PutBack(*entry);
                    // The free slot may take a ready site file instead, most likely the robots.txt
                    // the page waits on; if none is ready, the next entry is tried.
                    if (StartSiteFile(slot)) return true;
                    continue;
                case RobotsGate::Answer::Deny:
                    // A denied page is marked visited, so it is neither fetched nor queued again.
                    pool_.VisitedLinks().Add(EntryAddress(*entry));
                    continue;
            }
        }
        // The earlier busy answers for this address travel with the request, so RetryGate can
        // count them.
        const int attempt = retry_.On() ? retry_.AttemptsOf(EntryAddress(*entry)) : 0;
        pool_.StartPage(std::move(*entry), slot);
        pace_.RequestStarted(host);
        slot.request.host = std::move(host);
        slot.request.attempt = attempt;
        return true;
    }
    return false;
}

bool CrawlDispatcher::DispatchQueue() {
    while (FetchSlot* slot = pool_.FreeSlot()) {
        // In a gated crawl, site files take each free slot before pages do.
        if (gated_ && StartSiteFile(*slot)) continue;
        if (!StartNextPage(*slot)) break;
    }
    if (gated_) UpdateTimer();
    // True even when nothing started, for instance while every queued entry's host is held, so the
    // owner keeps dispatching after the timer releases hosts.
    return !pool_.Queue().Empty() || !siteFiles_.Empty() || pool_.BusyCount() != 0;
}

bool CrawlDispatcher::OnHeader(FetchSlot& slot, int status) {
    if (!gated_) return false;
    // Site files are never handed to the page check.
    if (slot.request.kind != FetchKind::Page) return true;
    return retry_.OnHeader(slot, status);
}

bool CrawlDispatcher::OnDone(FetchSlot& slot, const RequestOutcome& outcome) {
    CrawlRequest& request = slot.request;
    // Checked before gated_, so a stale file from a replaced search is swallowed even when the new
    // search is not gated.
    if (request.kind == FetchKind::Stale) return true;
    if (!gated_) return false;
    if (!request.host.empty()) {
        pace_.RequestEnded(request.host);
        request.host.clear();
    }
    switch (request.kind) {
        case FetchKind::RobotsTxt:
            // A robots.txt that a pause interrupted is fetched again at Continue.
            if (!pool_.Paused()) {
                const std::optional<RobotsTxt> file =
                    robots_.Read(request, slot.client->Body(), outcome);
                // A robots.txt that could not be read still reaches the seeder, as a null file.
                sitemaps_.OnRobotsRead(request.site, file ? &*file : nullptr);
            }
            request.kind = FetchKind::Stale;
            return true;
        case FetchKind::Sitemap:
            if (!pool_.Paused()) {
                sitemaps_.Read(request, pool_.AddressOf(request.address), slot.client->Body(),
                               outcome);
            }
            request.kind = FetchKind::Stale;
            return true;
        case FetchKind::Stale:
            return true;
        case FetchKind::Page:
            break;
    }
    // OnHeader cut this page off at a busy answer; the flag is cleared and a retry is scheduled
    // unless paused, and true keeps the page from being read.
    if (!request.busyAnswer) return false;
    request.busyAnswer = false;
    if (!pool_.Paused()) retry_.RetryLater(request);
    return true;
}

void CrawlDispatcher::OnTick() {
    // Hosts whose wait has passed are released in the queue; onWaitOver_ lets the owner dispatch
    // into them.
    pace_.ReleaseDue();
    UpdateTimer();
    if (onWaitOver_) onWaitOver_();
}

void CrawlDispatcher::UpdateTimer() {
    timer_->SetActive(gated_ && pace_.WaitsOnTime());
}

void CrawlDispatcher::OnPause() {
    if (!gated_) return;
    timer_->SetActive(false);
    for (int i = 1; i <= pool_.MaxThreads(); ++i) {
        const FetchSlot& slot = pool_.Slot(i);
        const FetchKind kind = slot.request.kind;
        // Only busy slots fetching a robots.txt or sitemap are kept; pages and Stale files are
        // left to the pool.
        if (!slot.busy || kind == FetchKind::Page || kind == FetchKind::Stale) continue;
        // Asked for again at Continue; a robots.txt's site stays pending until then.
        CrawlRequest file;
        file.kind = kind;
        // The slot holds the queue's key, so the full address is rebuilt; AddFirst puts the file
        // ahead of the others for Continue.
        file.address = pool_.AddressOf(slot.request.address);
        file.site = slot.request.site;
        file.nesting = slot.request.nesting;
        siteFiles_.AddFirst(std::move(file));
    }
}

void CrawlDispatcher::Halt() {
    // Only the timer stops; the gates keep their state until the next Start.
    timer_->SetActive(false);
}

}  // namespace tolvane
