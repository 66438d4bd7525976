#pragma once

#include <string>
#include <vector>

#include "analysis/AddressScanOptions.h"
#include "analysis/email/EmailFilters.h"
#include "analysis/html/PageContentFilter.h"
#include "analysis/lists/SubstringList.h"
#include "sources/FolderScan.h"
#include "storage/SettingsTable.h"

namespace tolvane {

// The window's tabs, in order; the first four are the search tabs.
enum class SearchTab { Site, Keywords, List, Files, Options, Settings };

// The "On new search" choice for results already in the list.
enum class OnNewSearch { ClearResults, AppendResults, Ask };

// The choice of the three "On new search" buttons: "Clear existing results" first, then "Ask
// what to do"; with neither checked the results are kept.
constexpr OnNewSearch OnNewSearchOf(bool clearChecked, bool askChecked) {
    if (clearChecked) return OnNewSearch::ClearResults;
    return askChecked ? OnNewSearch::Ask : OnNewSearch::AppendResults;
}

// The option fields of the window as they stand now, one struct per tab page. A new
// SearchOptions holds the defaults of the settings table (the filter lists empty; see
// DefaultSearchOptions). The names in brackets are the window's fields, which are also the keys
// of the settings.

// "Search on site"
struct SiteTabOptions {
    std::string startingUrl;  // [StartingUrl]: the field's text; empty while nothing is picked
    // [SiteDepth] "Searching depth:": item 0 all pages, item d + 1 depth d.
    int depthItem = DefaultNumber(SettingKey::SiteDepth);
    bool processExternal = DefaultFlag(SettingKey::ProcessExternalLinks);
    int externalDepthItem = DefaultNumber(SettingKey::ExternalDepth);  // item d: depth d
    std::string urlMustContain{DefaultText(SettingKey::UrlMustContain)};
    bool urlMustContainAll = DefaultFlag(SettingKey::UrlMustContainAll);
    std::string urlMustNotContain{DefaultText(SettingKey::UrlMustNotContain)};
    bool urlMustNotContainAll = DefaultFlag(SettingKey::UrlMustNotContainAll);
};

// "Search using keywords"
struct KeywordsTabOptions {
    std::string allWords{DefaultText(SettingKey::AllWords)};          // "with all of the words"
    std::string exactPhrase{DefaultText(SettingKey::ExactPhrase)};    // "with the exact phrase"
    std::string withoutWords{DefaultText(SettingKey::WithoutWords)};  // "without the words"
    std::string anyWords{DefaultText(SettingKey::AnyWords)};          // "with any of the words"
    std::string siteText{
        DefaultText(SettingKey::ResultsFromSite)};               // "Only return results from ..."
    int engineItem = DefaultNumber(SettingKey::EngineChoice);    // the search engine
    int pagesItem = DefaultNumber(SettingKey::ResultPageCount);  // "Pages:"
    int depthItem = DefaultNumber(SettingKey::KeywordsDepth);    // item d: depth d
    bool usesUrlFilter = DefaultFlag(SettingKey::KeywordsUseUrlFilter);
    // The chosen engine's profile lines, as the internal page's field holds them.
    std::vector<std::string> selectedProfile;
};

// "Search in list"
struct ListTabOptions {
    std::vector<std::string> addressList;                  // [Memo1]
    int depthItem = DefaultNumber(SettingKey::ListDepth);  // as the site tab's depth items
    bool usesUrlFilter = DefaultFlag(SettingKey::ListUseUrlFilter);
};

// "Search in files"
struct FilesTabOptions {
    std::vector<std::string> fileList;  // [Memo10]
    bool includeSubfolders = DefaultFlag(SettingKey::IncludeSubfolders);
    std::string location{DefaultText(SettingKey::FolderLocation)};
    std::string fileType{DefaultText(SettingKey::FileMask)};
    bool skipLargeFiles = DefaultFlag(SettingKey::SkipLargeFiles);
    int sizeLimitKb = DefaultNumber(SettingKey::FileSizeLimitKb);
    bool skipBinaryFiles = DefaultFlag(SettingKey::SkipBinaryFiles);
};

// The e-mail filters' switches from the table: [ExcludeUserNames] over [Memo2], [ExcludeDomains]
// over [Memo3], [RequireDomains] over [Memo12]; the lists empty.
EmailFilterSettings TableEmailFilterSwitches();
// The page content filter from the table: [ContentFilterOn], [ContentAllWords], [ContentAnyWords],
// [ContentExactPhrase].
ContentFilterSettings TableContentFilter();

// "Options"
struct FilterOptions {
    bool linkLengthLimitOn = DefaultFlag(SettingKey::LinkLengthLimitOn);
    int linkLengthLimit = DefaultNumber(SettingKey::LinkLengthLimit);
    EmailFilterSettings emailFilters = TableEmailFilterSwitches();
    bool showRecentAddresses = DefaultFlag(SettingKey::ShowRecentAddresses);
    // [OnNewSearchClear], [OnNewSearchAppend], [OnNewSearchAsk]
    OnNewSearch onNewSearch = OnNewSearchOf(DefaultFlag(SettingKey::OnNewSearchClear),
                                            DefaultFlag(SettingKey::OnNewSearchAsk));
    bool siteFilterOn = DefaultFlag(SettingKey::SiteFilterOn);
    SubstringList siteFilter;  // [Memo9]
    ContentFilterSettings contentFilter = TableContentFilter();
    // "Find hidden addresses": pages and files also give the addresses hidden from a plain scan
    // (AddressScanOptions::findHidden).
    bool findHidden = DefaultFlag(SettingKey::FindHiddenAddresses);
    // "Check mail domains": each row gets its domain's status
    // (MailDomainStatus).
    bool checkDomains = DefaultFlag(SettingKey::CheckMailDomains);
    // "Skip placeholder and machine addresses": addresses that JunkAddressFilter names give no
    // row, and the search ends with a count of them by reason.
    bool skipJunk = DefaultFlag(SettingKey::SkipJunkAddresses);
    // "Find international addresses": addresses with letters outside ASCII, and every domain
    // shown in Unicode (AddressScanOptions::international).
    bool international = DefaultFlag(SettingKey::FindInternationalAddresses);

    AddressScanOptions ScanOptions() const { return AddressScanOptions{findHidden, international}; }
};

// "Settings"
struct ConnectionOptions {
    int timeoutSeconds = DefaultNumber(SettingKey::TimeoutSeconds);
    int maxThreads = DefaultNumber(SettingKey::MaxThreads);
    // [BrowserIdentity] "Identify as:", the text of the field.
    std::string agent{
        ItemText(SettingKey::BrowserIdentity, DefaultNumber(SettingKey::BrowserIdentity))};
    bool useProxy = DefaultFlag(SettingKey::UseProxy);
    std::string proxyHost{DefaultText(SettingKey::ProxyHost)};
    std::string proxyPort{DefaultText(SettingKey::ProxyPort)};
    std::string proxyUsername{DefaultText(SettingKey::ProxyUsername)};
    std::string proxyPassword{DefaultText(SettingKey::ProxyPassword)};
    std::string siteUsername{DefaultText(SettingKey::SiteUsername)};
    std::string sitePassword{DefaultText(SettingKey::SitePassword)};
    bool autoSave = DefaultFlag(SettingKey::AutoSaveOn);
    int autoSaveMinutes = DefaultNumber(SettingKey::AutoSaveMinutes);
};

// "Polite crawling": what a crawl does to respect the sites it visits. Every part is off by
// default, and a crawl with all of them off fetches exactly as it always has.
struct PoliteCrawlOptions {
    bool obeyRobots = DefaultFlag(SettingKey::ObeyRobots);
    int perHost = DefaultNumber(SettingKey::PerHostRequests);  // requests at once; 0: no limit
    int delayMs = DefaultNumber(SettingKey::HostDelayMs);      // between two requests to a host
    bool retryBusy = DefaultFlag(SettingKey::RetryBusy);       // 429 and 503 are tried again
    bool sitemaps = DefaultFlag(SettingKey::ReadSitemaps);
    bool caseSensitivePaths = DefaultFlag(SettingKey::CaseSensitivePaths);

    // Whether the crawl is dispatched host by host through the gates (see CrawlDispatcher).
    bool Paced() const { return obeyRobots || perHost > 0 || delayMs > 0 || retryBusy || sitemaps; }
};

struct SearchOptions {
    SearchTab activeTab = SearchTab::Site;
    SiteTabOptions site;
    KeywordsTabOptions keywords;
    ListTabOptions list;
    FilesTabOptions files;
    FilterOptions filters;
    ConnectionOptions connection;
    PoliteCrawlOptions polite;
};

// The options as a new installation has them: the table's defaults and the built-in filter
// lists.
SearchOptions DefaultSearchOptions();

// The folder scan that the files tab's "Add files from a folder to search list" asks for.
FolderScanCriteria FolderScanOf(const FilesTabOptions& files);

}  // namespace tolvane
