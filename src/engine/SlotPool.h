#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/links/LinkQueue.h"
#include "analysis/lists/FoldedStringSet.h"
#include "analysis/lists/SortedStringList.h"
#include "engine/CrawlRequest.h"
#include "engine/EngineTime.h"
#include "engine/HttpClient.h"
#include "storage/SettingsTable.h"

namespace tolvane {

// One reusable download: its client (which holds the body), the request it fetches and the
// marks of the transfer.
struct FetchSlot {
    int slotIndex = 0;  // 1..30
    std::unique_ptr<HttpClient> client;
    bool busy = false;            // from StartFetch until completed, abandoned, aborted or paused
    std::uint32_t startTick = 0;  // 0: no request was ever started
    // The age of the request when the time-out abandoned it; 0 when it did not.
    std::uint32_t abandonedAfterMs = 0;
    std::string contentType;  // of the final response, lower case; empty until its header
    CrawlRequest request;
};

// The 30 downloads and the queue they work from (see CrawlDispatcher for who fills them). Only
// the first MaxThreads slots are used.
class SlotPool {
  public:
    static constexpr int kSlotCount = 30;
    // "Max threads to run:" can use every slot and no more.
    static_assert(RangeOf(SettingKey::MaxThreads).maximum == kSlotCount);

    SlotPool(HttpClientFactory& clients, HttpClientObserver& observer,
             const MillisecondClock& clock, TimerFactory& timers);

    // The slots in use and the request time-out, as the settings say now.
    void SetLimits(int maxThreads, std::uint32_t requestTimeoutMs);
    // Gives every client (all 30) the options for the next search; the site credentials go
    // only to the origins in StartHosts.
    void ConfigureSlots(HttpClientOptions options);
    // Whether the queue and the visited list hold addresses in their CaseKeyedAddress form, as
    // they do in a search in which letter case matters in paths.
    void SetCaseKeyed(bool keyed) { caseKeyed_ = keyed; }
    bool CaseKeyed() const { return caseKeyed_; }
    // The form the queue and the visited list hold an address in, and the address of that form.
    std::string KeyOf(std::string_view address) const;
    std::string AddressOf(std::string_view key) const;

    int BusyCount() const;
    // The first slot in use that is free for a request; nothing when all are taken.
    FetchSlot* FreeSlot();
    // Fetches a queue entry in the slot: the address becomes visited.
    void StartPage(std::string entry, FetchSlot& slot);
    // Fetches a file about a site (not a page of the crawl) in the slot; `file.address` is its
    // address as written.
    void StartSiteFile(CrawlRequest file, FetchSlot& slot);
    // The final response header of a slot's request: 404 and non-text responses are abandoned.
    void HeaderCheck(int slotIndex, int status, std::string_view contentType);
    // Aborts the requests older than the time-out; run every second while the timer is on.
    void CheckStalled();
    // Puts the requests in flight back into the queue and aborts every slot in use.
    void PauseSlots();
    // Clears the busy marks of the slots in use, as a seeding does before it queues.
    void ResetBusyMarks();
    // Called at every stall check with the number of transfers, before anything is aborted.
    void SetStallCheckListener(std::function<void(int busyCount)> listener) {
        stallCheckListener_ = std::move(listener);
    }
    void SetStallTimerActive(bool active) { stallTimer_->SetActive(active); }
    bool StallTimerActive() const { return stallTimer_->Active(); }

    FetchSlot& Slot(int slotIndex) { return slots_.at(static_cast<std::size_t>(slotIndex - 1)); }
    const FetchSlot& Slot(int slotIndex) const {
        return slots_.at(static_cast<std::size_t>(slotIndex - 1));
    }
    int MaxThreads() const { return maxThreads_; }

    LinkQueue& Queue() { return linkQueue_; }
    const LinkQueue& Queue() const { return linkQueue_; }
    SortedStringList& VisitedLinks() { return visitedLinks_; }
    const SortedStringList& VisitedLinks() const { return visitedLinks_; }
    const std::string& LastDispatched() const { return lastDispatched_; }
    // The origins of the starting addresses, each as its OriginKey.
    FoldedStringSet& StartHosts() { return startHosts_; }
    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

  private:
    // Starts the request the slot holds.
    void StartFetch(FetchSlot& slot);
    void AbortSlot(FetchSlot& slot);

    const MillisecondClock& clock_;
    std::vector<FetchSlot> slots_;
    std::unique_ptr<RepeatingTimer> stallTimer_;
    std::function<void(int)> stallCheckListener_;
    int maxThreads_ = DefaultNumber(SettingKey::MaxThreads);
    std::uint32_t requestTimeoutMs_ = DefaultNumber(SettingKey::TimeoutSeconds) * 1000u;
    LinkQueue linkQueue_;
    SortedStringList visitedLinks_;
    std::string lastDispatched_;
    FoldedStringSet startHosts_;
    bool paused_ = false;
    bool caseKeyed_ = false;
};

}  // namespace tolvane
