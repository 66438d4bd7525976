#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/EngineTime.h"
#include "sources/FolderScan.h"

namespace tolvane {

// The folder scan of the files tab's "Add files", run on a timer in steps as long as a small
// time budget, so that the window stays responsive and a second click can cancel it. A step
// looks at entries until its budget is spent or it enters a folder (which the window shows);
// the end is told once.
class FolderScanRun {
  public:
    enum class Ending { Finished, Cancelled };
    using EndListener = std::function<void(Ending)>;

    static constexpr std::uint32_t kStepBudgetMs = 15;

    FolderScanRun(TimerFactory& timers, const MillisecondClock& clock);
    ~FolderScanRun();

    // Starts a scan; a scan that still runs is cancelled first. The hooks' cancelRequested is
    // not asked: Cancel() ends the run, but never from inside a hook.
    void Start(const FolderScanCriteria& criteria, FolderScanHooks hooks, EndListener onEnded);
    // Ends the run at once, keeping what it has found; nothing happens without a run.
    void Cancel();
    bool Running() const { return scanner_.has_value(); }

  private:
    void Step();
    void End(Ending ending);

    const MillisecondClock& clock_;
    std::unique_ptr<RepeatingTimer> timer_;
    std::optional<FolderScanner> scanner_;
    FolderScanHooks hooks_;
    EndListener onEnded_;
};

}  // namespace tolvane
