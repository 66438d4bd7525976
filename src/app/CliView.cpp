#include "app/CliView.h"

#include "app/CliMessages.h"

namespace tolvane::cli {

namespace {
constexpr auto kStatusInterval = std::chrono::milliseconds(200);
}

void CliView::ShowFinished(const std::string&) {
    PrintStatus(StatusPace::Now);
    EndStatusLine();
    if (onFinished_) onFinished_();
}

void CliView::ShowNotice(const std::string& message) {
    EndStatusLine();
    PrintMessage(message);
}

void CliView::SetRunState(RunState state) {
    if (state == RunState::Running) started_ = true;
}

void CliView::ShowDiagnostic(DiagnosticLabel label, const std::string& text) {
    if (label == DiagnosticLabel::Error) lastError_ = text;
}

void CliView::ShowFailure(const std::string& message) {
    failed_ = true;
    ShowNotice(message);
}

void CliView::SetStatusText(StatusPanel panel, const std::string& text) {
    if (panel == StatusPanel::Location && onLocation_) onLocation_();
    if (panel == StatusPanel::Pages) progressText_ = text;
    PrintStatus(StatusPace::Throttled);
}

void CliView::PrintStatus(StatusPace pace) {
    if (statusStream_ == nullptr || !counts_) return;
    auto now = std::chrono::steady_clock::now();
    if (pace == StatusPace::Throttled && now - lastStatus_ < kStatusInterval) return;
    lastStatus_ = now;
    CrawlCounts counts = counts_();
    if (options_.activeTab == SearchTab::Files) {
        std::fprintf(statusStream_, "\r%s  E-mails: %zu\033[K", progressText_.c_str(),
                     counts.emails);
    } else {
        std::fprintf(statusStream_, "\rPages: %zu  Queued: %zu  Busy: %d  E-mails: %zu\033[K",
                     counts.pages, counts.queued, counts.busy, counts.emails);
    }
    std::fflush(statusStream_);
    statusShown_ = true;
}

void CliView::EndStatusLine() {
    if (statusShown_ && statusStream_ != nullptr) std::fputc('\n', statusStream_);
    statusShown_ = false;
}

}  // namespace tolvane::cli
