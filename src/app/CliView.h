#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/SearchOptions.h"
#include "engine/SearchView.h"

namespace tolvane::cli {

// The counts a status line shows.
struct CrawlCounts {
    std::size_t pages = 0;
    std::size_t queued = 0;
    int busy = 0;
    std::size_t emails = 0;
};

// The engine's window when it runs from the command line: the caller reads the start result and the
// outcome, the outcome calls onEnded, and a status line goes to `statusStream` (when it is not
// null) at most a few times a second.
class CliView : public SearchView {
  public:
    // A file search's status line shows the file list's line, a crawl's the queue.
    CliView(SearchTab tab, std::FILE* statusStream) noexcept
        : tab_(tab), statusStream_(statusStream) {}

    void SetCountsSource(std::function<CrawlCounts()> counts) { counts_ = std::move(counts); }
    // Called once the search has ended, after its outcome is kept.
    void SetOnEnded(std::function<void()> onEnded) { onEnded_ = std::move(onEnded); }
    // Called when a file search has read a file to its end, before the next file is read.
    void SetOnFileRead(std::function<void()> onFileRead) { onFileRead_ = std::move(onFileRead); }
    // How the search ended; empty while it runs.
    const std::optional<SearchOutcome>& Outcome() const { return outcome_; }
    // Ends the status line so that later output starts on a line of its own.
    void EndStatusLine();

    // The start result carries the warning; the caller prints it.
    void ShowWarning(const std::string&) override {}
    // A command-line run starts with no results, so the question never comes; keep them.
    ClearAnswer AskClearResults() override { return ClearAnswer::No; }
    // The outcome ends the run.
    void ShowFinished(const std::string&) override {}
    void SetStatusText(StatusPanel panel, const std::string& text) override;
    void SetRunState(RunState) override {}
    void AddRecentAddress(const std::string&) override {}
    // Notices go to stderr, each on a line of its own.
    void ShowNotice(const std::string& message) override;
    void ShowOutcome(const SearchOutcome& outcome) override;
    void ShowFileRead(const std::string&) override;

  private:
    // Throttled: at most a few times a second; Now: at once (the final counts).
    enum class StatusPace { Throttled, Now };
    void PrintStatus(StatusPace pace);

    SearchTab tab_;
    std::FILE* statusStream_;
    std::function<CrawlCounts()> counts_;
    std::function<void()> onEnded_;
    std::function<void()> onFileRead_;
    std::optional<SearchOutcome> outcome_;
    // The third panel's text: "Files: " and the line of the file list in a file search.
    std::string progressText_;
    std::chrono::steady_clock::time_point lastStatus_{};
    bool statusShown_ = false;
};

}  // namespace tolvane::cli
