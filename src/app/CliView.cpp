/*
 * Shows a command-line search's live counts on one rewritten status line and passes the engine's
 * end and file events to the callbacks the caller sets. SetStatusText keeps the Pages panel's text
 * and reprints at a throttled pace. ShowOutcome keeps the outcome, prints the final counts at
 * once, ends the line, then calls onEnded. Notices first end any shown status line, so that each
 * starts on a line of its own.
 */
#include "app/CliView.h"

#include "app/CliMessages.h"

namespace tolvane::cli {

namespace {
// At 200 ms the status line is reprinted at most five times a second.
constexpr auto kStatusInterval = std::chrono::milliseconds(200);
}

void CliView::ShowOutcome(const SearchOutcome& outcome) {
    outcome_ = outcome;
    // Now skips the throttle, so the final counts show even when a line was printed a moment
    // before.
    PrintStatus(StatusPace::Now);
    EndStatusLine();
    // Runs after outcome_ is set, so a caller that reads Outcome() from onEnded sees the outcome.
    if (onEnded_) onEnded_();
}

void CliView::ShowFileRead(const std::string&) {
    if (onFileRead_) onFileRead_();
}

void CliView::ShowNotice(const std::string& message) {
    EndStatusLine();
    PrintMessage(message);
}

void CliView::SetStatusText(StatusPanel panel, const std::string& text) {
    // Text for other panels is dropped; it still triggers a throttled reprint of the counts.
    if (panel == StatusPanel::Pages) progressText_ = text;
    PrintStatus(StatusPace::Throttled);
}

void CliView::PrintStatus(StatusPace pace) {
    // With no stream (stderr not a terminal) or no counts source, nothing prints and statusShown_
    // stays false, so EndStatusLine writes no newline.
    if (statusStream_ == nullptr || !counts_) return;
    auto now = std::chrono::steady_clock::now();
    if (pace == StatusPace::Throttled && now - lastStatus_ < kStatusInterval) return;
    lastStatus_ = now;
    CrawlCounts counts = counts_();
    if (tab_ == SearchTab::Files) {
        // "\r" returns to the line's start and "\033[K" erases what a longer earlier line left to
        // the right.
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
    // Reset, so that two calls in a row give a single newline.
    statusShown_ = false;
}

}  // namespace tolvane::cli
