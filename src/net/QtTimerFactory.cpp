/*
 * Backs the engine's repeating timers with QTimer: the factory wraps each interval and tick
 * callback in a QtRepeatingTimer, whose SetActive starts or stops the Qt timer.
 */
#include "net/QtTimerFactory.h"

namespace tolvane {

namespace {

class QtRepeatingTimer : public RepeatingTimer {
  public:
    QtRepeatingTimer(int intervalMs, std::function<void()> onTick) {
        timer_.setInterval(intervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [onTick = std::move(onTick)] { onTick(); });
    }
    void SetActive(bool active) override {
        // Starting only an idle timer keeps a running timer's phase, since QTimer::start on an
        // active timer restarts its interval.
        if (active && !timer_.isActive()) timer_.start();
        if (!active) timer_.stop();
    }
    bool Active() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<RepeatingTimer> QtTimerFactory::CreateTimer(int intervalMs,
                                                            std::function<void()> onTick) {
    return std::make_unique<QtRepeatingTimer>(intervalMs, std::move(onTick));
}

}  // namespace tolvane
