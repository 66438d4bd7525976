#include "engine/HostPace.h"

#include <algorithm>
#include <vector>

#include "analysis/links/RobotsRules.h"
#include "storage/SettingsTable.h"

namespace tolvane {

namespace {

// Whether `tick` is still ahead of `now`, on a tick that wraps around.
bool Ahead(std::uint32_t tick, std::uint32_t now) {
    return static_cast<std::int32_t>(tick - now) > 0;
}

// The longest gap any rules may ask for: the longest "Delay per host" the setting allows, or
// the longest Crawl-delay read from robots.txt. A host idle longer than this is as good as new.
constexpr std::uint32_t kLongestGapMs =
    std::max(static_cast<std::uint32_t>(RangeOf(SettingKey::HostDelayMs).maximum),
             static_cast<std::uint32_t>(kLongestCrawlDelay * 1000));
// How often the known hosts are looked over for the ones to forget.
constexpr std::uint32_t kSweepEveryMs = 1000;

}  // namespace

void HostPace::Reset(PaceRules rules) {
    rules_ = rules;
    hosts_.clear();
    timeWaiting_.clear();
    lastSweep_ = clock_.NowTicks();
}

void HostPace::SetRules(PaceRules rules) {
    rules_ = rules;
    for (auto& [host, state] : hosts_)
        Refresh(host, state);
}

void HostPace::SetHostGap(std::string_view host, std::uint32_t gapMs) {
    const std::string key(host);
    HostState& state = hosts_[key];
    state.gapMs = gapMs;
    Refresh(key, state);
}

void HostPace::SetAwaitingRobots(std::string_view host, bool awaiting) {
    const std::string key(host);
    HostState& state = hosts_[key];
    state.awaitingRobots = awaiting;
    Refresh(key, state);
}

void HostPace::WaitUntil(std::string_view host, std::uint32_t tick) {
    const std::string key(host);
    HostState& state = hosts_[key];
    if (!state.waiting || Ahead(tick, state.waitUntil)) state.waitUntil = tick;
    state.waiting = true;
    Refresh(key, state);
}

void HostPace::RequestStarted(std::string_view host) {
    const std::uint32_t now = clock_.NowTicks();
    ForgetIdleHosts(now);
    const std::string key(host);
    HostState& state = hosts_[key];
    ++state.inFlight;
    state.started = true;
    state.lastStart = now;
    Refresh(key, state);
}

void HostPace::RequestEnded(std::string_view host) {
    const auto found = hosts_.find(std::string(host));
    // A request of a search before the last Reset ends unnoticed.
    if (found == hosts_.end() || found->second.inFlight == 0) return;
    --found->second.inFlight;
    Refresh(found->first, found->second);
}

int HostPace::InFlight(std::string_view host) const {
    const auto found = hosts_.find(std::string(host));
    return found == hosts_.end() ? 0 : found->second.inFlight;
}

bool HostPace::TimeHolds(const HostState& state, std::uint32_t now) const {
    if (state.waiting && Ahead(state.waitUntil, now)) return true;
    const std::uint32_t gap = std::max(rules_.gapMs, state.gapMs);
    return gap != 0 && state.started && Ahead(state.lastStart + gap, now);
}

void HostPace::Refresh(const std::string& host, HostState& state) {
    const std::uint32_t now = clock_.NowTicks();
    if (state.waiting && !Ahead(state.waitUntil, now)) state.waiting = false;
    const bool onTime = TimeHolds(state, now);
    if (onTime != state.waitsOnTime) {
        state.waitsOnTime = onTime;
        if (onTime) {
            timeWaiting_.insert(host);
        } else {
            timeWaiting_.erase(host);
        }
    }
    const bool full = rules_.perHost > 0 && state.inFlight >= rules_.perHost;
    queue_.HoldHost(host, onTime || full || state.awaitingRobots);
}

bool HostPace::Forgettable(const HostState& state, std::uint32_t now) const {
    if (state.inFlight != 0 || state.awaitingRobots || state.gapMs != 0 || state.waitsOnTime) {
        return false;
    }
    if (state.waiting && Ahead(state.waitUntil, now)) return false;
    // Unsigned subtraction gives the age modulo 2^32, across a wrap of the tick.
    return !state.started || static_cast<std::uint32_t>(now - state.lastStart) >= kLongestGapMs;
}

void HostPace::ForgetIdleHosts(std::uint32_t now) {
    if (static_cast<std::uint32_t>(now - lastSweep_) < kSweepEveryMs) return;
    lastSweep_ = now;
    std::erase_if(hosts_, [&](const auto& host) { return Forgettable(host.second, now); });
}

bool HostPace::ReleaseDue() {
    // Refresh may take the host out of the list being walked: the walk goes over a copy.
    const std::vector<std::string> waiting(timeWaiting_.begin(), timeWaiting_.end());
    for (const std::string& host : waiting)
        Refresh(host, hosts_[host]);
    return !timeWaiting_.empty();
}

}  // namespace tolvane
