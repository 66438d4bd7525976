#include "session/FolderScanRun.h"

namespace tolvane {

FolderScanRun::FolderScanRun(TimerFactory& timers, const MillisecondClock& clock)
    : clock_(clock), timer_(timers.CreateTimer(0, [this] { Step(); })) {
}

FolderScanRun::~FolderScanRun() = default;

void FolderScanRun::Start(const FolderScanCriteria& criteria, FolderScanHooks hooks,
                          EndListener onEnded) {
    Cancel();
    hooks_ = std::move(hooks);
    onEnded_ = std::move(onEnded);
    scanner_.emplace(criteria);
    timer_->SetActive(true);
}

void FolderScanRun::Cancel() {
    if (Running()) End(Ending::Cancelled);
}

void FolderScanRun::Step() {
    if (!scanner_) return;
    const std::uint32_t began = clock_.NowTicks();
    // At least one step a tick, however slow the clock says it was; a folder entered ends the
    // tick, so that the window shows it.
    for (;;) {
        const FolderScanStep step = scanner_->Next(hooks_);
        if (step == FolderScanStep::Done) {
            End(Ending::Finished);
            return;
        }
        if (step == FolderScanStep::EnteredFolder || clock_.NowTicks() - began >= kStepBudgetMs)
            return;
    }
}

void FolderScanRun::End(Ending ending) {
    timer_->SetActive(false);
    scanner_.reset();
    // The listener may start the next scan.
    EndListener onEnded = std::move(onEnded_);
    onEnded_ = nullptr;
    if (onEnded) onEnded(ending);
}

}  // namespace tolvane
