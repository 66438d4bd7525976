#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace tolvane::cli {

// Turns SIGINT and SIGTERM into a call on the Qt event loop, so that a crawl can stop its
// transfers and leave in order even while every download stalls. The signal handler only writes
// the signal's number into a pipe; the event loop reads it. One object at a time; the default
// handlers return when it goes.
class StopSignals {
  public:
    explicit StopSignals(std::function<void(int signalNumber)> onSignal);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    void ReadSignal();

    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// SIGINT and SIGTERM for a run without an event loop, which asks between its steps whether a
// signal came. One object at a time; the default handlers return when it goes.
class StopSignalFlag {
  public:
    StopSignalFlag();
    ~StopSignalFlag();
    StopSignalFlag(const StopSignalFlag&) = delete;
    StopSignalFlag& operator=(const StopSignalFlag&) = delete;

    // The number of the signal that came; 0 while none has.
    int Signal() const;
};

}  // namespace tolvane::cli
