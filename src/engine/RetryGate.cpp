/*
 * Handles pages that a server answers with 429 or 503 when the gate is on. OnHeader marks the
 * request as busy, keeps its Retry-After text and aborts the transfer. Once the request has ended,
 * RetryLater either counts the page as given up or holds its host for the wait and queues the page
 * again. attempts_ tracks each address between these calls.
 */
#include "engine/RetryGate.h"

#include "analysis/links/QueueEntry.h"
#include "engine/RetryAfter.h"

namespace tolvane {

void RetryGate::Start(bool on) {
    on_ = on;
    attempts_.clear();
    givenUp_ = 0;
}

bool RetryGate::OnHeader(FetchSlot& slot, int status) {
    // With the gate off, or for any other status, the response is left to be read as usual.
    if (!on_ || (status != 429 && status != 503)) return false;
    slot.request.busyAnswer = true;
    slot.request.retryAfter = std::string(slot.client->RetryAfter());
    // The slot is marked free before the abort, so the aborted transfer is not read as a page.
    slot.busy = false;
    slot.client->Abort();
    return true;
}

int RetryGate::AttemptsOf(std::string_view address) const {
    if (attempts_.empty()) return 0;
    const auto found = attempts_.find(std::string(address));
    return found == attempts_.end() ? 0 : found->second;
}

void RetryGate::RetryLater(const CrawlRequest& request) {
    // A request already at kBusyRetries is given up, and its count is dropped so the map keeps
    // only live retries.
    if (request.attempt >= kBusyRetries) {
        ++givenUp_;
        attempts_.erase(request.address);
        return;
    }
    const int attempt = request.attempt + 1;
    attempts_[request.address] = attempt;
    const std::uint32_t wait = BusyRetryWaitMs(request.retryAfter, attempt, wallClock_());
    // The whole host is held until the wait ends, not just this page, and only then is the page
    // put back in the queue.
    pace_.WaitUntil(HostKeyOf(request.address), clock_.NowTicks() + wait);
    queue_.PutBack(MakeQueueEntry(request.depth, request.address));
}

}  // namespace tolvane
