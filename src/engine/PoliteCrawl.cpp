/*
 * Dispatches the fetches of a paced crawl: files about sites (robots.txt and sitemaps) wait in
 * support_ and are started ahead of pages, and pages come from the link queue only when their
 * host's pace and its robots.txt allow. HostPace is told when each request starts and ends,
 * through the slot's paceHost, and holds hosts that wait for robots.txt, for a crawl delay or for
 * a busy server. Start must come first and then AddStartAddress; the owner calls Dispatch,
 * OnHeader and OnDone as slots free up and requests end. The timer ticks only while some host
 * waits on time and calls onWaitOver_ so that the owner can dispatch again.
 */
#include "engine/PoliteCrawl.h"

#include <algorithm>

#include "analysis/MessageText.h"
#include "analysis/links/LinkResolver.h"
#include "analysis/links/QueueEntry.h"
#include "engine/RetryAfter.h"
#include "sources/SitemapReader.h"

namespace tolvane {

namespace {

// How often the hosts that wait on time are looked at.
constexpr int kPaceTickMs = 20;

// 429 is Too Many Requests and 503 Service Unavailable, the answers of a server asking to be left
// alone for a while.
bool IsBusyAnswer(int status) {
    return status == 429 || status == 503;
}

// The sitemap every site may have at its root.
std::string RootSitemapAddress(const std::string& robotsAddress) {
    return robotsAddress.substr(0, robotsAddress.size() - std::string_view("robots.txt").size()) +
           "sitemap.xml";
}

}  // namespace

// The timer calls back into this object, so it must not outlive it; Start keeps it stopped until a
// host waits on time.
PoliteCrawl::PoliteCrawl(SlotPool& pool, SearchPresenter& view, const MillisecondClock& clock,
                         TimerFactory& timers, std::function<void()> onWaitOver,
                         AdmitListed admitListed, WallClock wallClock)
    : pool_(pool),
      view_(view),
      clock_(clock),
      pace_(pool.Queue(), clock),
      timer_(timers.CreateTimer(kPaceTickMs, [this] { OnTick(); })),
      onWaitOver_(std::move(onWaitOver)),
      admitListed_(std::move(admitListed)),
      wallClock_(std::move(wallClock)) {
}

// Marking the old support slots Stale makes OnDone drop their completions, and clearing every
// paceHost keeps an old request's end from reaching the reset pace.
void PoliteCrawl::Start(const PoliteCrawlOptions& options, bool readsSitemaps) {
    // Files about sites still arriving for the search this one replaces are read by no one.
    for (int i = 1; i <= SlotPool::kSlotCount; ++i) {
        FetchSlot& slot = pool_.Slot(i);
        if (slot.kind != FetchKind::Page) slot.kind = FetchKind::Stale;
        slot.paceHost.clear();
    }
    options_ = options;
    active_ = options.Paced();
    readsSitemaps_ = active_ && options.sitemaps && readsSitemaps;
    robots_.clear();
    startSites_.clear();
    support_.clear();
    sitemapsSeen_.clear();
    sitemapFilesPerSite_.clear();
    busyRetries_.clear();
    counts_ = {};
    pace_.Reset(PaceRules{options.perHost, static_cast<std::uint32_t>(options.delayMs)});
    // The queue groups its entries by host only for a paced crawl.
    pool_.Queue().IndexByHost(active_);
    timer_->SetActive(false);
}

void PoliteCrawl::AddStartAddress(std::string_view address) {
    if (!active_) return;
    const std::string robotsAddress = RobotsTxtAddress(address);
    if (robotsAddress.empty()) return;
    // Only the starting sites have their sitemaps read (see ReadRobots).
    startSites_.insert(robotsAddress);
    // The sitemaps are named in robots.txt, so it is read even when its rules are not obeyed;
    // when they are, the site's pages wait for it.
    if (readsSitemaps_ || options_.obeyRobots) QueueRobotsFetch(robotsAddress);
}

void PoliteCrawl::Continue(const PoliteCrawlOptions& options) {
    if (!active_) return;
    // What a paced crawl is cannot change halfway; only its pace can.
    options_.perHost = options.perHost;
    options_.delayMs = options.delayMs;
    PaceRules rules{options.perHost, static_cast<std::uint32_t>(options.delayMs)};
    if (rules.perHost != pace_.Rules().perHost || rules.gapMs != pace_.Rules().gapMs) {
        pace_.SetRules(rules);
    }
}

void PoliteCrawl::QueueRobotsFetch(const std::string& robotsAddress) {
    // try_emplace makes this a no-op for a robots.txt already known or asked for; a new entry
    // starts Pending, so StartNextPage puts that site's pages back until ReadRobots marks it
    // Known.
    auto [entry, added] = robots_.try_emplace(robotsAddress);
    if (!added) return;
    support_.push_back(SupportFetch{FetchKind::RobotsTxt, robotsAddress, robotsAddress, 0});
    if (options_.obeyRobots) pace_.SetAwaitingRobots(HostKeyOf(robotsAddress), true);
}

// Goes through the files in queue order; a sitemap whose host the queue holds is skipped and stays
// queued, while a robots.txt starts at once.
bool PoliteCrawl::StartSupport(FetchSlot& slot) {
    for (auto it = support_.begin(); it != support_.end(); ++it) {
        const std::string host = HostKeyOf(it->address);
        // robots.txt goes first, whatever the host's pace; a sitemap keeps to it.
        if (it->kind == FetchKind::Sitemap && pool_.Queue().HostHeld(host)) continue;
        // The fetch is moved out before erase, which invalidates the iterator, and the loop ends
        // right after it.
        const SupportFetch fetch = std::move(*it);
        support_.erase(it);
        pool_.StartSupportFetch(fetch.kind, fetch.address, slot);
        slot.site = fetch.site;
        slot.nesting = fetch.nesting;
        // Recorded so that OnDone can tell the pace this host's request has ended.
        slot.paceHost = host;
        pace_.RequestStarted(host);
        return true;
    }
    return false;
}

bool PoliteCrawl::StartNextPage(FetchSlot& slot) {
    LinkQueue& queue = pool_.Queue();
    // A page whose site's robots.txt is not yet known goes back to the queue, and the robots.txt
    // fetch takes the slot if it can start; else the next ready entry is tried.
    while (std::optional<std::string> entry = queue.TakeFirstReady()) {
        const std::string address = pool_.AddressOf(EntryAddress(*entry));
        const std::string host = HostKeyOf(address);
        if (options_.obeyRobots) {
            const std::string robotsAddress = RobotsTxtAddress(address);
            const auto known = robots_.find(robotsAddress);
            if (known == robots_.end() || known->second.state == RobotsState::Pending) {
                // Its site's robots.txt comes first; the page waits with its host.
                queue.PutBack(*entry);
                QueueRobotsFetch(robotsAddress);
                pace_.SetAwaitingRobots(host, true);
                if (StartSupport(slot)) return true;
                continue;
            }
            // A disallowed page is marked visited so it is not queued again, counted and never
            // fetched.
            if (!known->second.rules.Allows(RobotsPath(address))) {
                pool_.VisitedLinks().Add(EntryAddress(*entry));
                ++counts_.skippedByRobots;
                continue;
            }
        }
        pool_.StartPage(std::move(*entry), slot);
        slot.paceHost = host;
        pace_.RequestStarted(host);
        return true;
    }
    return false;
}

// Support files take free slots before pages; the loop ends at the first slot that neither can
// fill.
bool PoliteCrawl::Dispatch() {
    while (FetchSlot* slot = pool_.FreeSlot()) {
        if (StartSupport(*slot)) continue;
        if (!StartNextPage(*slot)) break;
    }
    UpdateTimer();
    const bool work = !pool_.Queue().Empty() || !support_.empty() || pool_.BusyCount() != 0;
    // With work left, nothing in flight, no timed wait and a free slot, no completion or tick
    // would call Dispatch again.
    if (work && pool_.BusyCount() == 0 && !pace_.WaitsOnTime() && pool_.FreeSlot() != nullptr) {
        // Entries are queued, yet nothing is in flight and no wait will end: a hold that no
        // event will lift. The search must not hang on it; its hosts go on without their pace.
        view_.ShowDiagnostic(DiagnosticLabel::Error, "The pace of a host was lost; it is lifted.");
        pool_.Queue().IndexByHost(false);
        pool_.Queue().IndexByHost(true);
        return Dispatch();
    }
    return work;
}

// Inactive answers false so the plain dispatcher's checks apply; any non-page slot answers true so
// its file is never judged as a page.
bool PoliteCrawl::OnHeader(FetchSlot& slot, int status) {
    if (!active_) return false;
    if (slot.kind != FetchKind::Page) return true;
    if (!options_.retryBusy || !IsBusyAnswer(status)) return false;
    slot.busyAnswer = true;
    // Retry-After is copied before Abort, since the client's state belongs to the request that is
    // ending.
    slot.retryAfter = std::string(slot.client->RetryAfter());
    slot.busy = false;
    slot.client->Abort();
    return true;
}

// Stale is checked before active_, so completions from a replaced search are dropped even when the
// new search is not paced.
bool PoliteCrawl::OnDone(FetchSlot& slot, const RequestOutcome& outcome) {
    if (slot.kind == FetchKind::Stale) return true;
    if (!active_) return false;
    if (!slot.paceHost.empty()) {
        pace_.RequestEnded(slot.paceHost);
        slot.paceHost.clear();
    }
    switch (slot.kind) {
        case FetchKind::RobotsTxt:
            // A robots.txt that a pause interrupted is fetched again at Continue.
            if (!pool_.Paused()) ReadRobots(slot, outcome);
            slot.kind = FetchKind::Stale;
            return true;
        case FetchKind::Sitemap:
            if (!pool_.Paused()) TakeSitemap(slot, outcome);
            slot.kind = FetchKind::Stale;
            return true;
        case FetchKind::Stale:
            return true;
        case FetchKind::Page:
            break;
    }
    // Only a page turned away by a busy server is handled here; every other page returns false and
    // is read as usual.
    if (!slot.busyAnswer) return false;
    slot.busyAnswer = false;
    if (!pool_.Paused()) RetryLater(slot);
    return true;
}

void PoliteCrawl::ReadRobots(const FetchSlot& slot, const RequestOutcome& outcome) {
    const std::string& robotsAddress = slot.site;
    OriginRobots& robots = robots_[robotsAddress];
    robots.state = RobotsState::Known;
    const std::string host = HostKeyOf(robotsAddress);
    // A failed request has no status, so it counts as 0 for RobotsAvailabilityOf.
    const int status = outcome.kind == RequestOutcome::Kind::Failed ? 0 : outcome.status;
    // A request the time-out cut off had no answer, whatever status it had begun with.
    const bool answered = outcome.kind != RequestOutcome::Kind::Aborted;
    std::optional<RobotsTxt> file;
    switch (answered ? RobotsAvailabilityOf(status) : RobotsAvailability::DisallowAll) {
        case RobotsAvailability::Rules:
            file.emplace(slot.client->Body());
            robots.rules = file->ForAgent(kRobotsAgentToken);
            break;
        case RobotsAvailability::AllowAll:
            robots.rules = RobotsAgentRules();
            break;
        case RobotsAvailability::DisallowAll:
            robots.rules = RobotsAgentRules::DisallowingAll();
            if (options_.obeyRobots) {
                const std::string why = !answered ? "no answer in time"
                                        : status == 0
                                            ? outcome.error
                                            : "the server answered " + std::to_string(status);
                view_.ShowNotice(QuotedInMessage(robotsAddress) + " cannot be read (" + why +
                                 "): the site's pages are not fetched in this search.");
            }
            break;
    }
    if (options_.obeyRobots) {
        if (const std::optional<double> delay = robots.rules.CrawlDelay()) {
            // Crawl-delay is in seconds: a delay of 2.5 becomes a gap of 2500 ms.
            pace_.SetHostGap(host, static_cast<std::uint32_t>(*delay * 1000.0));
        }
        // Lifting the wait lets the host's held pages go, now that its rules are known.
        pace_.SetAwaitingRobots(host, false);
    }
    if (readsSitemaps_ && startSites_.contains(robotsAddress)) {
        if (file) {
            // A relative address is relative to robots.txt's own (RFC 3986 §5).
            for (const std::string& sitemap : file->Sitemaps())
                QueueSitemap(NormaliseLink(robotsAddress, sitemap), robotsAddress, 0);
        }
        // The root sitemap is queued as well as those the file names; QueueSitemap drops any
        // duplicate.
        QueueSitemap(RootSitemapAddress(robotsAddress), robotsAddress, 0);
    }
}

void PoliteCrawl::QueueSitemap(const std::string& address, const std::string& site, int nesting) {
    // A site lists only its own pages and sitemaps.
    if (HostKeyOf(address) != HostKeyOf(site)) return;
    // The limit is checked before the duplicate test, and only new addresses count toward it;
    // addresses are compared in lower case, paths included.
    if (address.find("://") == std::string::npos) return;
    std::size_t& files = sitemapFilesPerSite_[site];
    if (files >= kMostSitemapFilesPerSite) return;
    if (!sitemapsSeen_.insert(AsciiLowered(address)).second) return;
    ++files;
    support_.push_back(SupportFetch{FetchKind::Sitemap, address, site, nesting});
}

void PoliteCrawl::TakeSitemap(const FetchSlot& slot, const RequestOutcome& outcome) {
    // A capped body is still read, from its start.
    const bool whole = outcome.kind == RequestOutcome::Kind::Complete ||
                       outcome.kind == RequestOutcome::Kind::BodyCapped;
    // A site without a sitemap answers 404, which is nothing to tell.
    if (!whole || outcome.status < 200 || outcome.status > 299) return;
    const SitemapContent content = ReadSitemap(slot.client->Body());
    const std::string sitemap = pool_.AddressOf(slot.address);
    if (!content.problem.empty()) {
        view_.ShowDiagnostic(DiagnosticLabel::Error, "Sitemap " + sitemap + ": " + content.problem);
    }
    for (const std::string& entry : content.skippedEntries)
        view_.ShowNotice("Sitemap " + sitemap + ": " + entry);
    if (content.skippedEntryCount > content.skippedEntries.size()) {
        view_.ShowNotice("Sitemap " + sitemap + ": " +
                         std::to_string(content.skippedEntryCount - content.skippedEntries.size()) +
                         " more entries are skipped");
    }
    if (content.kind == SitemapContent::Kind::Index) {
        // An index names sitemaps, not further indexes.
        if (slot.nesting != 0) return;
        for (const std::string& sitemap : content.addresses)
            QueueSitemap(sitemap, slot.site, 1);
        return;
    }
    std::vector<std::string> listed;
    const std::string siteHost = HostKeyOf(slot.site);
    for (const std::string& address : content.addresses) {
        // Only addresses on the site's own host are passed on to admitListed_.
        if (HostKeyOf(address) == siteHost) listed.push_back(address);
    }
    if (!listed.empty()) admitListed_(sitemap, listed);
}

// Counts tries per address across the search; when the count reaches kBusyRetries, the page is
// given up and its count erased.
void PoliteCrawl::RetryLater(FetchSlot& slot) {
    const std::string key = slot.address;
    int& retries = busyRetries_[key];
    if (retries >= kBusyRetries) {
        ++counts_.givenUpBusy;
        busyRetries_.erase(key);
        return;
    }
    ++retries;
    // The wait comes from the Retry-After value, the try number and the wall clock; the host is
    // held until then and the page goes back to the queue with its depth.
    const std::uint32_t wait = BusyRetryWaitMs(slot.retryAfter, retries, wallClock_());
    pace_.WaitUntil(HostKeyOf(key), clock_.NowTicks() + wait);
    pool_.Queue().PutBack(MakeQueueEntry(slot.depth, key));
}

// Releases due waits first, so the timer stops once no timed wait is left, and then lets the owner
// dispatch.
void PoliteCrawl::OnTick() {
    pace_.ReleaseDue();
    UpdateTimer();
    if (onWaitOver_) onWaitOver_();
}

void PoliteCrawl::UpdateTimer() {
    timer_->SetActive(active_ && pace_.WaitsOnTime());
}

// Support files in flight go to the front of support_, ahead of queued ones, so that they start
// first after Continue.
void PoliteCrawl::OnPause() {
    if (!active_) return;
    timer_->SetActive(false);
    for (int i = 1; i <= pool_.MaxThreads(); ++i) {
        FetchSlot& slot = pool_.Slot(i);
        if (!slot.busy || slot.kind == FetchKind::Page || slot.kind == FetchKind::Stale) continue;
        // Asked for again at Continue; a robots.txt's site stays pending until then.
        support_.push_front(
            SupportFetch{slot.kind, pool_.AddressOf(slot.address), slot.site, slot.nesting});
    }
}

void PoliteCrawl::Halt() {
    timer_->SetActive(false);
}

}  // namespace tolvane
