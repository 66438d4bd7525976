/*
 * Provides a millisecond tick from the standard steady clock, cut to 32 bits so that it wraps.
 */
#include "engine/EngineTime.h"

#include <chrono>

namespace tolvane {

std::uint32_t SteadyMillisecondClock::NowTicks() const {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace tolvane
