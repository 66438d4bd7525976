#pragma once

#include <QTimer>

#include "engine/EngineTime.h"

namespace tolvane {

// The engine's timers as Qt timers on the event loop of the thread that makes them.
class QtTimerFactory : public TimerFactory {
  public:
    std::unique_ptr<RepeatingTimer> CreateTimer(int intervalMs,
                                                std::function<void()> onTick) override;
};

}  // namespace tolvane
