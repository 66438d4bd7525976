#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/SearchView.h"

namespace tolvane::cli {

// The counts a status line shows.
struct CrawlCounts {
    std::size_t pages = 0;
    std::size_t queued = 0;
    int busy = 0;
    std::size_t emails = 0;
};

// The engine's window when it runs from the command line: the options come from the command
// line, warnings are kept for the caller, the end of the search calls onFinished, and a status
// line goes to `statusStream` (when it is not null) at most a few times a second.
class CliView : public SearchView {
  public:
    CliView(SearchOptions options, std::FILE* statusStream) noexcept
        : options_(std::move(options)), statusStream_(statusStream) {}

    void SetCountsSource(std::function<CrawlCounts()> counts) { counts_ = std::move(counts); }
    void SetOnFinished(std::function<void()> onFinished) { onFinished_ = std::move(onFinished); }
    // Called when the search moves on to another page or file, before that one's rows come.
    void SetOnLocation(std::function<void()> onLocation) { onLocation_ = std::move(onLocation); }
    const std::vector<std::string>& Warnings() const { return warnings_; }
    // Whether the search had to end because it could not go on.
    bool Failed() const { return failed_; }
    // Whether Start got as far as running the search; when it did not and no warning came, the
    // reason is the last error.
    bool Started() const { return started_; }
    const std::string& LastError() const { return lastError_; }
    // Ends the status line so that later output starts on a line of its own.
    void EndStatusLine();

    const SearchOptions& Options() const override { return options_; }
    void SetStartingUrl(const std::string& text) override { options_.site.startingUrl = text; }
    void ShowWarning(const std::string& message) override { warnings_.push_back(message); }
    // A command-line run starts with no results, so the question never comes; keep them.
    ClearAnswer AskClearResults() override { return ClearAnswer::No; }
    void ShowFinished(const std::string& message) override;
    void SetStatusText(StatusPanel panel, const std::string& text) override;
    void SetRunState(RunState state) override;
    void SetRecentAddresses(const std::vector<std::string>&) override {}
    // Notices and failures go to stderr, each on a line of its own.
    void ShowNotice(const std::string& message) override;
    void ShowDiagnostic(DiagnosticLabel label, const std::string& text) override;
    void ShowFailure(const std::string& message) override;

  private:
    // Throttled: at most a few times a second; Now: at once (the final counts).
    enum class StatusPace { Throttled, Now };
    void PrintStatus(StatusPace pace);

    SearchOptions options_;
    std::FILE* statusStream_;
    std::vector<std::string> warnings_;
    std::function<CrawlCounts()> counts_;
    std::function<void()> onFinished_;
    std::function<void()> onLocation_;
    // The third panel's text: "Files: " and the line of the file list in a file search.
    std::string progressText_;
    std::chrono::steady_clock::time_point lastStatus_{};
    bool statusShown_ = false;
    bool failed_ = false;
    bool started_ = false;
    std::string lastError_;
};

}  // namespace tolvane::cli
