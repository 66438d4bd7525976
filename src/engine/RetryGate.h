#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "analysis/links/LinkQueue.h"
#include "engine/CrawlRequest.h"
#include "engine/EngineTime.h"
#include "engine/HostPace.h"
#include "engine/SlotPool.h"

namespace tolvane {

// The retry gate (--retry-busy): a page whose server answers "busy" (429 or 503) is cut off at
// its header, not read, and queued again once the server's Retry-After has passed (see
// RetryAfter.h), its host held until then; after kBusyRetries tries it is given up.
class RetryGate {
  public:
    // The event loop's wall clock, in seconds since 1970, for Retry-After dates.
    using WallClock = std::function<std::int64_t()>;

    RetryGate(HostPace& pace, LinkQueue& queue, const MillisecondClock& clock, WallClock wallClock)
        : pace_(pace), queue_(queue), clock_(clock), wallClock_(std::move(wallClock)) {}

    // A new search, with the gate on or off.
    void Start(bool on);
    bool On() const { return on_; }
    // A page's final header: true when it is a busy answer, which is then cut off.
    bool OnHeader(FetchSlot& slot, int status);
    // How often the address (as the queue holds it) was answered "busy" so far.
    int AttemptsOf(std::string_view address) const;
    // The busy page's request has ended: it is queued again after its wait, or given up.
    void RetryLater(const CrawlRequest& request);
    // Pages whose server stayed busy past the retries.
    std::size_t GivenUp() const { return givenUp_; }

  private:
    HostPace& pace_;
    LinkQueue& queue_;
    const MillisecondClock& clock_;
    WallClock wallClock_;
    bool on_ = false;
    // By address, the pages answered "busy" and not given up.
    std::unordered_map<std::string, int> attempts_;
    std::size_t givenUp_ = 0;
};

}  // namespace tolvane
