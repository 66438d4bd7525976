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

}  // namespace

bool SearchEngine::ValidateStart() {
    const SearchOptions& options = view_.Options();
    switch (options.activeTab) {
        case SearchTab::Site: {
            std::string url(TrimControlAndSpace(options.site.startingUrl));
            view_.SetStartingUrl(url);
            if (url.starts_with("www")) {
                url = "http://" + url;
                view_.SetStartingUrl(url);
            }
            url = ReplaceAll(" ", "%20", url, false);
            view_.SetStartingUrl(url);
            if (!BeginsWithWebScheme(url)) {
                view_.ShowWarning(kBadStartingUrl);
                return false;
            }
            return true;
        }
        case SearchTab::Keywords:
            if (options.keywords.allWords.empty() && options.keywords.exactPhrase.empty() &&
                options.keywords.anyWords.empty()) {
                view_.ShowWarning(kNoKeywords);
                return false;
            }
            return true;
        case SearchTab::List:
            for (const std::string& line : options.list.addressList) {
                if (BeginsWithWebScheme(line)) return true;
            }
            view_.ShowWarning(kNoAddresses);
            return false;
        case SearchTab::Files:
            if (options.files.fileList.empty()) {
                view_.ShowWarning(kNoFiles);
                return false;
            }
            return true;
        default:
            return true;
    }
}

bool SearchEngine::AskClearResults() {
    if (results_.RowCount() == 0) return true;
    switch (view_.Options().filters.onNewSearch) {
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

void SearchEngine::RememberStartingAddress(const std::string& address) {
    for (const std::string& known : recentAddresses_) {
        if (CompareFolded(known, address) == 0) return;
    }
    recentAddresses_.insert(recentAddresses_.begin(), address);
    view_.SetRecentAddresses(recentAddresses_);
}

bool SearchEngine::BuildResultPages() {
    const SearchOptions& options = view_.Options();
    const KeywordsTabOptions& keywords = options.keywords;
    const KeywordFields fields{keywords.allWords, keywords.exactPhrase, keywords.anyWords,
                               keywords.withoutWords, keywords.siteText};
    std::variant<ResultPages, ProfileFailure> built = tolvane::BuildResultPages(
        keywords.selectedProfile, fields, PagesWanted(keywords.pagesItem));
    if (const ProfileFailure* failure = std::get_if<ProfileFailure>(&built)) {
        view_.ShowDiagnostic(DiagnosticLabel::Error, failure->reason);
        return false;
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
    return true;
}

void SearchEngine::StartSearch() {
    if (!ValidateStart()) return;
    ConfigureSlots();
    if (!AskClearResults()) return;
    // A stopped file run may still be finishing its file; the new search replaces it.
    fileRun_.Abandon();
    autoSaveSchedule_.Restart();
    ApplySlotLimits();

    const SearchOptions& options = view_.Options();
    bool nothingToFetch = false;
    switch (options.activeTab) {
        case SearchTab::Site:
            rules_.limits =
                CrawlLimits{options.site.depthItem - 1, options.site.depthItem == 0,
                            options.site.externalDepthItem, options.site.processExternal};
            RememberStartingAddress(options.site.startingUrl);
            SeedSite(SeedStep::Start);
            break;
        case SearchTab::Keywords:
            // A profile without its paging numbers abandons Start: nothing runs, Start stays
            // enabled.
            if (!BuildResultPages()) return;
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
        default:
            break;
    }
    finishCount_ = 0;
    view_.SetRunState(RunState::Running);
    if (nothingToFetch) FinishSearch();
    if (options.activeTab == SearchTab::Files) RunFileSearch();
}

void SearchEngine::PauseSearch() {
    view_.SetRunState(RunState::Paused);
    if (mode_ != SearchMode::FileSearch) {
        pool_.PauseSlots();
    } else {
        fileRun_.RequestStop();
    }
}

void SearchEngine::ContinueSearch() {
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

}  // namespace tolvane
