/*
 * Holds the 30 download slots, the link queue and the visited list they share, and the timer that
 * abandons slow requests. SetLimits and ConfigureSlots prepare a search, and FreeSlot finds a slot
 * for StartPage or StartSiteFile to fill. HeaderCheck, CheckStalled and PauseSlots end transfers
 * through AbortSlot. The busy mark and the client's own idle state together tell whether a slot is
 * taken. When paths are case-sensitive, the queue and the visited list hold addresses in keyed
 * form, and KeyOf and AddressOf convert between that form and plain addresses.
 */
#include "engine/SlotPool.h"

#include <algorithm>

#include "analysis/links/CaseKeyedAddress.h"
#include "analysis/links/QueueEntry.h"
#include "analysis/links/RequestAddress.h"

namespace tolvane {

SlotPool::SlotPool(HttpClientFactory& clients, HttpClientObserver& observer,
                   const MillisecondClock& clock, TimerFactory& timers)
    : clock_(clock), stallTimer_(timers.CreateTimer(1000, [this] { CheckStalled(); })) {
    slots_.resize(kSlotCount);
    for (int i = 0; i < kSlotCount; ++i) {
        // Slot indexes start at 1, so Slot(i) reads entry i - 1.
        slots_[static_cast<std::size_t>(i)].slotIndex = i + 1;
        slots_[static_cast<std::size_t>(i)].client = clients.CreateClient(i + 1, observer);
    }
}

void SlotPool::SetLimits(int maxThreads, std::uint32_t requestTimeoutMs) {
    constexpr SettingRange kThreads = RangeOf(SettingKey::MaxThreads);
    // A thread count outside the setting's range is brought to its nearest end.
    maxThreads_ = std::clamp(maxThreads, kThreads.minimum, kThreads.maximum);
    requestTimeoutMs_ = requestTimeoutMs;
}

void SlotPool::ConfigureSlots(HttpClientOptions options) {
    // The lambda reads startHosts_ when a client asks, so hosts added after this call count too.
    options.mayReceiveCredentials = [this](const RequestOrigin& origin) {
        return startHosts_.Contains(OriginKey(origin));
    };
    for (FetchSlot& slot : slots_)
        slot.client->SetOptions(options);
}

void SlotPool::StartFetch(FetchSlot& slot) {
    slot.contentType.clear();
    slot.busy = true;
    slot.abandonedAfterMs = 0;
    // A tick of 0 would look like a slot that never started, which CheckStalled skips.
    slot.startTick = clock_.NowTicks();
    // The request holds the keyed form, which is turned back into the address before the request
    // is sent.
    slot.client->Get(RequestAddress(AddressOf(slot.request.address)));
}

std::string SlotPool::KeyOf(std::string_view address) const {
    return caseKeyed_ ? CaseKeyedAddress(address) : std::string(address);
}

std::string SlotPool::AddressOf(std::string_view key) const {
    return caseKeyed_ ? AddressOfCaseKey(key) : std::string(key);
}

FetchSlot* SlotPool::FreeSlot() {
    // A slot is free only when its client is idle and no abort or completion left it marked busy.
    for (int i = 0; i < maxThreads_; ++i) {
        FetchSlot& slot = slots_[static_cast<std::size_t>(i)];
        if (slot.client->Idle() && !slot.busy) return &slot;
    }
    return nullptr;
}

void SlotPool::StartPage(std::string entry, FetchSlot& slot) {
    // The address is marked visited when it is dispatched, not when it is answered.
    visitedLinks_.Add(EntryAddress(entry));
    lastDispatched_ = std::move(entry);
    // Made over the slot's last request, whose strings keep their room: no allocation per page.
    CrawlRequest& request = slot.request;
    request.kind = FetchKind::Page;
    request.depth = EntryDepth(lastDispatched_);
    request.address = EntryAddress(lastDispatched_);
    request.host.clear();
    request.attempt = 0;
    request.busyAnswer = false;
    request.retryAfter.clear();
    request.site.clear();
    request.nesting = 0;
    StartFetch(slot);
}

void SlotPool::StartSiteFile(CrawlRequest file, FetchSlot& slot) {
    file.depth = 0;
    // Storing the keyed form keeps site files in the same form as the pages.
    file.address = KeyOf(file.address);
    slot.request = std::move(file);
    StartFetch(slot);
}

// Transfers are counted by the clients' state, so a slot whose abort has not yet finished still
// counts.
int SlotPool::BusyCount() const {
    int count = 0;
    for (int i = 0; i < maxThreads_; ++i) {
        if (!slots_[static_cast<std::size_t>(i)].client->Idle()) ++count;
    }
    return count;
}

void SlotPool::AbortSlot(FetchSlot& slot) {
    slot.busy = false;
    slot.client->Abort();
}

void SlotPool::HeaderCheck(int slotIndex, int status, std::string_view contentType) {
    FetchSlot& slot = Slot(slotIndex);
    slot.contentType = std::string(contentType);
    // A 404 or a response that does not read as a page is aborted before its body comes.
    if (status == 404 || !ReadsAsPage(contentType)) AbortSlot(slot);
}

void SlotPool::CheckStalled() {
    if (stallCheckListener_) stallCheckListener_(BusyCount());
    const std::uint32_t now = clock_.NowTicks();
    for (int i = 0; i < maxThreads_; ++i) {
        FetchSlot& slot = slots_[static_cast<std::size_t>(i)];
        // Unsigned subtraction gives the age modulo 2^32, across a wrap of the tick.
        const auto age = static_cast<std::uint32_t>(now - slot.startTick);
        // A start tick of 4294967000 and a now of 704 give an age of 1000 across the wrap, so the
        // request is abandoned if the time-out is under 1000 ms.
        if (slot.startTick != 0 && slot.busy && age > requestTimeoutMs_) {
            slot.abandonedAfterMs = age;
            AbortSlot(slot);
        }
    }
}

void SlotPool::PauseSlots() {
    paused_ = true;
    for (int i = 0; i < maxThreads_; ++i) {
        FetchSlot& slot = slots_[static_cast<std::size_t>(i)];
        const CrawlRequest& request = slot.request;
        // Only pages go back to the queue; the site files in flight are aborted with the rest.
        if (slot.busy && request.kind == FetchKind::Page) {
            // Without case keys, the client's own URL is queued rather than the request's address.
            linkQueue_.PutBack(
                MakeQueueEntry(request.depth, caseKeyed_ ? request.address : slot.client->Url()));
        }
        AbortSlot(slot);
    }
    // The timer stops, so no stall check runs while the search is paused.
    stallTimer_->SetActive(false);
}

void SlotPool::ResetBusyMarks() {
    for (int i = 0; i < maxThreads_; ++i)
        slots_[static_cast<std::size_t>(i)].busy = false;
}

}  // namespace tolvane
