#pragma once

#include <string>
#include <vector>

#include "analysis/email/EmailFilters.h"
#include "analysis/html/PageContentFilter.h"
#include "analysis/lists/SubstringList.h"

namespace tolvane {

// The window's tabs, in order; the first four are the search tabs.
enum class SearchTab { Site, Keywords, List, Files, Options, Settings };

// The "On new search" choice for results already in the list.
enum class OnNewSearch { ClearResults, AppendResults, Ask };

enum class ClearAnswer { Yes, No, Cancel };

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

// The option fields of the window as they stand now. The names in brackets are the window's
// field names, which are also the keys of the settings file.
struct SearchOptions {
    SearchTab activeTab = SearchTab::Site;

    // "Search on site"
    std::string startingUrl;            // [ComboBox4]
    int siteDepthItem = 0;              // "Searching depth:": 0 all pages, 1 depth 0 .. 11 depth 10
    bool processExternal = false;       // [CheckBox7]
    int externalDepthItem = 0;          // [ComboBox5]: 0 depth 0 .. 10 depth 10
    std::string urlMustContain;         // [Edit10]
    bool urlMustContainAll = false;     // [CheckBox4]
    std::string urlMustNotContain;      // [Edit11]
    bool urlMustNotContainAll = false;  // [CheckBox5]

    // "Search using keywords"
    std::string keywordAllWords;        // "with all of the words"
    std::string keywordExactPhrase;     // "with the exact phrase"
    std::string keywordAnyWords;        // "with any of the words"
    std::string keywordWithoutWords;    // "without the words"
    int keywordDepthItem = 0;           // 0 depth 0 .. 10 depth 10
    bool keywordUsesUrlFilter = false;  // [CheckBox9]
    std::string siteText;               // [Edit8]
    int pagesWantedItem = 0;            // "Pages:": 0 for 100 .. 9 for 1000
    // The chosen engine's profile lines as the internal page's field holds them.
    std::vector<std::string> selectedProfile;

    // "Search in list"
    std::vector<std::string> addressList;
    int listDepthItem = 1;           // as the site tab's depth items
    bool listUsesUrlFilter = false;  // [CheckBox10]

    // "Search in files"
    std::vector<std::string> fileList;

    // "Options"
    bool linkLengthLimitOn = false;  // [CheckBox1]
    int linkLengthLimit = 256;       // [SpinEdit3], 20..9000
    bool siteFilterOn = true;        // [CheckBox11]
    SubstringList siteFilter;        // [Memo9]
    OnNewSearch onNewSearch = OnNewSearch::Ask;
    EmailFilterSettings emailFilters;
    ContentFilterSettings contentFilter;

    // "Settings"
    int maxThreads = 10;           // [SpinEdit2], 1..30
    int timeoutSeconds = 60;       // [SpinEdit1], 5..300
    std::string agent;             // [ComboBox1] "Identify as:"
    bool useProxy = false;         // [CheckBox6]
    std::string proxyHost;         // [Edit12]
    std::string proxyPort = "80";  // [Edit13]
    std::string proxyUsername;     // [Edit14]
    std::string proxyPassword;
    std::string siteUsername;  // [Edit16]
    std::string sitePassword;
};

// The options as a new installation has them (filter lists from the built-in defaults).
SearchOptions DefaultSearchOptions();

// The window as the engine sees it: its current option values, its status texts and its
// questions. The command-line program and tests implement it too.
class SearchView {
  public:
    virtual ~SearchView() = default;
    virtual const SearchOptions& Options() const = 0;
    // The starting address checks rewrite the "Starting URL:" text.
    virtual void SetStartingUrl(const std::string& text) = 0;
    // A message box titled "Warning!" with one OK button.
    virtual void ShowWarning(const std::string& message) = 0;
    // "Clear existing results first?" with Yes, No and Cancel.
    virtual ClearAnswer AskClearResults() = 0;
    // The end-of-search notice, titled "Tolvane E-mail finder".
    virtual void ShowFinished(const std::string& message) = 0;
    // Location: the page location; Emails: "E-mails: " and the count; Pages: "Pages: " and the
    // count.
    virtual void SetStatusText(StatusPanel panel, const std::string& text) = 0;
    virtual void SetRunState(RunState state) = 0;
    virtual void SetRecentAddresses(const std::vector<std::string>& addresses) = 0;
    // Texts for the internal page; a view without one ignores them.
    virtual void ShowDiagnostic(DiagnosticLabel, const std::string&) {}
    // Something the user should hear of that does not stop the search: a page dropped because
    // it could not be processed, a limit reached.
    virtual void ShowNotice(const std::string&) {}
    // The search cannot go on; its end follows at once.
    virtual void ShowFailure(const std::string&) {}
};

}  // namespace tolvane
