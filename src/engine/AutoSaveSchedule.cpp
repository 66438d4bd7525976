/*
 * Decides, by way of AutoSaveCheck, when a search saves its results on its own, counting from the
 * tick that Restart takes. A search without a clock never saves. A failed save is shown as a
 * diagnostic every time and as a notice only once until the next Restart.
 */
#include "engine/AutoSaveSchedule.h"

namespace tolvane {

void AutoSaveSchedule::Restart() {
    failureNoticeShown_ = false;
    if (target_.clock != nullptr) tick_ = target_.clock->NowTicks();
}

void AutoSaveSchedule::Check() {
    if (target_.clock == nullptr) return;
    const ConnectionOptions& settings = options_;
    const AutoSaveResult result =
        AutoSaveCheck(AutoSaveSettings{settings.autoSave, settings.autoSaveMinutes}, tick_,
                      results_, target_.folder, *target_.clock);
    if (result.outcome != AutoSaveOutcome::Failed) return;
    const std::string message = "Auto save failed: " + result.file.string() + ": " + result.error;
    view_.ShowDiagnostic(DiagnosticLabel::Error, message);
    if (!failureNoticeShown_) {
        failureNoticeShown_ = true;
        view_.ShowNotice(message);
    }
}

}  // namespace tolvane
