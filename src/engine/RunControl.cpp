// Start, Pause and Continue of a search, and the checks made before a search starts.
#include <variant>

#include "analysis/TextHelpers.h"
#include "engine/SearchEngine.h"
#include "sources/KeywordQuery.h"

namespace tolvane {

namespace {

constexpr const char* kBadStartingUrl = "Please enter valid URL address in \"Starting URL\" field";
constexpr const char* kNoKeywords = "Please enter some keywords!";
constexpr const char* kNoAddresses =
    "List of Addresses to search is empty,or does not contain any valid URL address!";
constexpr const char* kNoFiles = "List of files to search is empty!";

// Web addresses start with the scheme in lower case, plain or secure.
bool BeginsWithWebScheme(std::string_view text) {
    return text.starts_with("http:") || text.starts_with("https:");
}

// Shows the warning that refuses a Start and names it in the result.
StartResult Refuse(SearchPrompts& prompts, StartResult::Refusal refusal, const char* message) {
    prompts.ShowWarning(message);
    return StartResult{refusal, message};
}

}  // namespace

StartResult SearchEngine::ValidateStart() {
    using Refusal = StartResult::Refusal;
    const SearchOptions& options = options_;
    switch (options.activeTab) {
        case SearchTab::Site: {
            std::string url(TrimControlAndSpace(options.site.startingUrl));
            if (url.starts_with("www")) url = "http://" + url;
            url = ReplaceAll(" ", "%20", url, false);
            // The field shows the address as the search takes it, even when it is refused.
            options_.site.startingUrl = url;
            view_.ShowStartingUrl(url);
            if (!BeginsWithWebScheme(url))
                return Refuse(view_, Refusal::BadStartingUrl, kBadStartingUrl);
            return {};
        }
        case SearchTab::Keywords:
            if (options.keywords.allWords.empty() && options.keywords.exactPhrase.empty() &&
                options.keywords.anyWords.empty()) {
                return Refuse(view_, Refusal::NoKeywords, kNoKeywords);
            }
            return {};
        case SearchTab::List:
            for (const std::string& line : options.list.addressList) {
                if (BeginsWithWebScheme(line)) return {};
            }
            return Refuse(view_, Refusal::NoAddresses, kNoAddresses);
        case SearchTab::Files:
            if (options.files.fileList.empty()) return Refuse(view_, Refusal::NoFiles, kNoFiles);
            return {};
        default:
            return {};
    }
}

bool SearchEngine::AskClearResults() {
    if (results_.RowCount() == 0) return true;
    switch (options_.filters.onNewSearch) {
        case OnNewSearch::ClearResults:
            results_.ClearResults();
            return true;
        case OnNewSearch::AppendResults:
            return true;
        case OnNewSearch::Ask:
            break;
    }
    switch (view_.AskClearResults()) {
        case ClearAnswer::Yes:
            results_.ClearResults();
            return true;
        case ClearAnswer::No:
            return true;
        default:
            return false;
    }
}

std::optional<std::string> SearchEngine::BuildResultPages() {
    const SearchOptions& options = options_;
    const KeywordsTabOptions& keywords = options.keywords;
    const KeywordFields fields{keywords.allWords, keywords.exactPhrase, keywords.anyWords,
                               keywords.withoutWords, keywords.siteText};
    std::variant<ResultPages, ProfileFailure> built = tolvane::BuildResultPages(
        keywords.selectedProfile, fields, PagesWanted(keywords.pagesItem));
    if (const ProfileFailure* failure = std::get_if<ProfileFailure>(&built)) {
        view_.ShowDiagnostic(DiagnosticLabel::Error, failure->reason);
        return failure->reason;
    }
    ResultPages& pages = std::get<ResultPages>(built);
    rules_.ignoreWords = SubstringList(std::move(pages.ignoreWords));
    view_.ShowDiagnostic(DiagnosticLabel::KeywordQuery, pages.keywordQuery);
    std::string pageLines;
    for (const std::string& page : pages.resultPageList) {
        pageLines += page;
        pageLines += "\r\n";
    }
    view_.ShowDiagnostic(DiagnosticLabel::ResultPageList, pageLines);
    resultPages_ = std::move(pages.resultPageList);
    return std::nullopt;
}

StartResult SearchEngine::StartSearch(SearchOptions snapshot) {
    // Taken before the old results may be cleared: the counts of the search this Start replaces.
    const SearchCounts replacedCounts = Counts();
    options_ = std::move(snapshot);
    StartResult checked = ValidateStart();
    if (!checked.Started()) return checked;
    ConfigureSlots();
    if (!AskClearResults()) return StartResult{StartResult::Refusal::ClearCancelled, {}};
    // A stopped file run may still be finishing its file; the new search replaces it.
    fileRun_.Abandon();
    autoSaveSchedule_.Restart();
    ApplySlotLimits();

    const SearchOptions& options = options_;
    if (options.activeTab == SearchTab::Keywords) {
        // A profile without its paging numbers abandons Start: nothing runs, Start stays
        // enabled.
        if (std::optional<std::string> failure = BuildResultPages()) {
            return StartResult{StartResult::Refusal::ProfileWithoutPaging, std::move(*failure)};
        }
    }
    EndSearch(SearchOutcome::Kind::Stopped, replacedCounts);
    searchOpen_ = true;
    junkTally_.Clear();
    bool nothingToFetch = false;
    switch (options.activeTab) {
        case SearchTab::Site:
            rules_.limits =
                CrawlLimits{options.site.depthItem - 1, options.site.depthItem == 0,
                            options.site.externalDepthItem, options.site.processExternal};
            view_.AddRecentAddress(options.site.startingUrl);
            SeedSite(SeedStep::Start);
            break;
        case SearchTab::Keywords:
            rules_.limits.depthLimit = options.keywords.depthItem + 1;
            rules_.limits.unlimited = false;
            SeedKeywords(SeedStep::Start);
            // A query that gives no result page has nothing to fetch: it ends at once.
            nothingToFetch = resultPages_.empty();
            break;
        case SearchTab::List:
            rules_.limits.depthLimit = options.list.depthItem - 1;
            rules_.limits.unlimited = options.list.depthItem == 0;
            SeedList(SeedStep::Start);
            break;
        case SearchTab::Files:
            startingAddresses_ = options.files.fileList.size();
            break;
        default:
            break;
    }
    finishCount_ = 0;
    view_.SetRunState(RunState::Running);
    // A resumed crawl may have had nothing left to fetch.
    if (resumed_ && pool_.Queue().Empty() && pool_.BusyCount() == 0) nothingToFetch = true;
    if (nothingToFetch) FinishSearch();
    if (options.activeTab == SearchTab::Files) RunFileSearch();
    return {};
}

void SearchEngine::PauseSearch() {
    view_.SetRunState(RunState::Paused);
    if (mode_ != SearchMode::FileSearch) {
        dispatcher_.OnPause();
        pool_.PauseSlots();
    } else {
        fileRun_.RequestStop();
    }
}

void SearchEngine::ContinueSearch(SearchOptions snapshot) {
    if (!searchOpen_) return;
    options_ = std::move(snapshot);
    view_.SetRunState(RunState::Running);
    ApplySlotLimits();
    switch (mode_) {
        case SearchMode::SiteSearch:
            SeedSite(SeedStep::Resume);
            break;
        case SearchMode::KeywordSearch:
            SeedKeywords(SeedStep::Resume);
            break;
        case SearchMode::ListSearch:
            SeedList(SeedStep::Resume);
            break;
        case SearchMode::FileSearch:
            // Continue may come while the stopped run still reads its last file: that run
            // ends here, counted like any end, and the list starts over.
            if (fileRun_.Running()) {
                fileRun_.Abandon();
                ++finishCount_;
            }
            RunFileSearch();
            break;
    }
}

void SearchEngine::StopSearch() {
    if (!searchOpen_) return;
    if (mode_ == SearchMode::FileSearch) {
        fileRun_.Abandon();
    } else if (!pool_.Paused()) {
        dispatcher_.OnPause();
        pool_.PauseSlots();
    }
    dispatcher_.Halt();
    view_.SetRunState(RunState::Idle);
    EndSearch(SearchOutcome::Kind::Stopped, Counts());
}

}  // namespace tolvane
