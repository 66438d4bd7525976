#pragma once

#include <string>
#include <vector>

#include "engine/SearchOutcome.h"

namespace tolvane {

// What the buttons and tab pages show: Idle (also after a finished search), Running, Paused.
enum class RunState { Idle, Running, Paused };

// The panels of the status bar, left to right.
enum class StatusPanel { Location = 0, Emails = 1, Pages = 2 };

// The diagnostic labels of the window's internal page. Error shows the last failure the engine
// caught and went on after; KeywordQuery and ResultPageList what a keyword Start built (the
// pages one to a line).
enum class DiagnosticLabel {
    ThreadActivity,
    Threads,
    RowCount,
    Error,
    KeywordQuery,
    ResultPageList
};

// What a search shows while it runs and when it ends: the status texts, the run state, the
// diagnostics, the notices, the starting address and the recent addresses.
class SearchPresenter {
  public:
    virtual ~SearchPresenter() = default;
    // The end-of-search notice, titled "Tolvane E-mail finder".
    virtual void ShowFinished(const std::string& message) = 0;
    // Location: the page location; Emails: "E-mails: " and the count; Pages: "Pages: " and the
    // count.
    virtual void SetStatusText(StatusPanel panel, const std::string& text) = 0;
    virtual void SetRunState(RunState state) = 0;
    // A site search has started from the address: it heads the recent addresses.
    virtual void AddRecentAddress(const std::string& address) = 0;
    // The "Starting URL:" address as the checks of Start have rewritten it.
    virtual void ShowStartingUrl(const std::string&) {}
    // Texts for the internal page; a view without one ignores them.
    virtual void ShowDiagnostic(DiagnosticLabel, const std::string&) {}
    // Something the user should hear of that does not stop the search: a page dropped because
    // it could not be processed, a limit reached.
    virtual void ShowNotice(const std::string&) {}
    // The search cannot go on; its end follows at once.
    virtual void ShowFailure(const std::string&) {}
    // How a search ended and how far it came: once for every search that started, after its
    // last status text.
    virtual void ShowOutcome(const SearchOutcome&) {}
    // A file search has read the file to its end: every row the file gives has been reported.
    virtual void ShowFileRead(const std::string&) {}
};

}  // namespace tolvane
