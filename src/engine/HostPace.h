#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "analysis/links/LinkQueue.h"
#include "engine/EngineTime.h"

namespace tolvane {

// How hard a crawl may press one host: at most perHost requests at once (0: no limit) and at
// least gapMs between the starts of two requests to it.
struct PaceRules {
    int perHost = 0;
    std::uint32_t gapMs = 0;
};

// The pace gate, and the place where the holds of every gate on a host meet: keeps each host of
// a gated crawl to its pace by holding its entries back in the queue while it must wait: for a
// request to end (at most perHost at once), for its gap to pass (the rules' or its robots.txt's
// Crawl-delay), for a busy server's "come back later" (RetryGate), or for its robots.txt
// (RobotsGate). Hosts are known by HostKeyOf.
//
// A host is known only while it matters: once it has nothing in flight, nothing to wait for, no
// Crawl-delay of its own, and its last request started longer ago than any gap the rules may
// ever ask for (so that new rules at a Continue find it as they would have), it is forgotten. A
// list crawl over many thousands of hosts keeps only the hosts of its last minute or so.
class HostPace {
  public:
    HostPace(LinkQueue& queue, const MillisecondClock& clock) : queue_(queue), clock_(clock) {}

    // Forgets every host, for a new search.
    void Reset(PaceRules rules);
    const PaceRules& Rules() const { return rules_; }
    // New rules for the hosts known so far, as at a Continue.
    void SetRules(PaceRules rules);
    // A host's own gap (a Crawl-delay), used where it is longer than the rules' gap.
    void SetHostGap(std::string_view host, std::uint32_t gapMs);
    // While a host's robots.txt is being fetched its pages wait.
    void SetAwaitingRobots(std::string_view host, bool awaiting);
    // A busy server asked for the host to be left alone until `tick`.
    void WaitUntil(std::string_view host, std::uint32_t tick);

    void RequestStarted(std::string_view host);
    void RequestEnded(std::string_view host);
    int InFlight(std::string_view host) const;

    // Lets go of the hosts whose wait has passed; true while some host still waits on time.
    bool ReleaseDue();
    bool WaitsOnTime() const { return !timeWaiting_.empty(); }
    // The hosts known now.
    std::size_t KnownHosts() const { return hosts_.size(); }

  private:
    struct HostState {
        int inFlight = 0;
        std::uint32_t gapMs = 0;
        bool started = false;  // a request to the host has been started
        std::uint32_t lastStart = 0;
        bool waiting = false;  // waitUntil holds
        std::uint32_t waitUntil = 0;
        bool awaitingRobots = false;
        bool waitsOnTime = false;  // listed in timeWaiting_
    };
    // Holds or releases the host in the queue as its state says now.
    void Refresh(const std::string& host, HostState& state);
    // Whether the host must wait for a time to pass before its next request.
    bool TimeHolds(const HostState& state, std::uint32_t now) const;
    // Whether forgetting the host would change nothing: a host met again starts afresh.
    bool Forgettable(const HostState& state, std::uint32_t now) const;
    // Forgets the hosts that no longer matter, at most once per kSweepEveryMs.
    void ForgetIdleHosts(std::uint32_t now);

    LinkQueue& queue_;
    const MillisecondClock& clock_;
    PaceRules rules_;
    std::unordered_map<std::string, HostState> hosts_;
    std::set<std::string> timeWaiting_;
    std::uint32_t lastSweep_ = 0;
};

}  // namespace tolvane
