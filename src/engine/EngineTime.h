#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace tolvane {

// A monotonic millisecond tick that wraps around; differences are taken modulo 2^32.
class MillisecondClock {
  public:
    virtual ~MillisecondClock() = default;
    virtual std::uint32_t NowTicks() const = 0;
};

// The steady clock of the standard library as a millisecond tick.
class SteadyMillisecondClock : public MillisecondClock {
  public:
    std::uint32_t NowTicks() const override;
};

// A timer that calls its callback every interval while it is active.
class RepeatingTimer {
  public:
    virtual ~RepeatingTimer() = default;
    virtual void SetActive(bool active) = 0;
    virtual bool Active() const = 0;
};

class TimerFactory {
  public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<RepeatingTimer> CreateTimer(int intervalMs,
                                                        std::function<void()> onTick) = 0;
};

}  // namespace tolvane
