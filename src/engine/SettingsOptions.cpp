/*
 * Turns the stored settings and the window's inputs into the options of one search.
 * SearchOptionsOf starts from the defaults, lays the settings over them, replaces the filter lists
 * with the texts of the filter fields, then moves in the tab and the lists. ApplySettings reads
 * each setting by its key into the matching field, so a new setting needs a line here too.
 * FilterListsOf and ApplyFilterLists convert between the four filter lists and the four field
 * texts, in the same order both ways.
 */
#include "engine/SettingsOptions.h"

namespace tolvane {

SearchOptions SearchOptionsOf(const Settings& settings, SearchInputs inputs) {
    // The defaults give any option that no setting or input names a value; the filter lists they
    // carry are replaced at once by ApplyFilterLists.
    SearchOptions options = DefaultSearchOptions();
    ApplySettings(settings, inputs.recentAddresses, options);
    // ApplySettings sets only the flags of the e-mail filters, so these lists are not overwritten.
    ApplyFilterLists(inputs.filters, options);
    options.activeTab = inputs.activeTab;
    // The inputs were taken by value, so the lists are moved rather than copied.
    options.list.addressList = std::move(inputs.addressList);
    options.files.fileList = std::move(inputs.fileList);
    options.keywords.selectedProfile = std::move(inputs.selectedProfile);
    return options;
}

void ApplySettings(const Settings& settings, const std::vector<std::string>& recentAddresses,
                   SearchOptions& options) {
    using enum SettingKey;
    const Settings& s = settings;

    SiteTabOptions& site = options.site;
    // Picking an item of the recent-address list gives its index; a typed address gives a choice
    // outside the list.
    const int picked = s.Choice(StartingUrl);
    // With three recent addresses, a choice of 2 takes the third address, while a choice of -1 or
    // 5 takes the typed text instead.
    site.startingUrl = picked >= 0 && static_cast<std::size_t>(picked) < recentAddresses.size()
                           ? recentAddresses[static_cast<std::size_t>(picked)]
                           : s.TypedText(StartingUrl);
    site.depthItem = s.Choice(SiteDepth);
    site.processExternal = s.Flag(ProcessExternalLinks);
    site.externalDepthItem = s.Choice(ExternalDepth);
    site.urlMustContain = s.Text(UrlMustContain);
    site.urlMustContainAll = s.Flag(UrlMustContainAll);
    site.urlMustNotContain = s.Text(UrlMustNotContain);
    site.urlMustNotContainAll = s.Flag(UrlMustNotContainAll);

    KeywordsTabOptions& keywords = options.keywords;
    keywords.allWords = s.Text(AllWords);
    keywords.exactPhrase = s.Text(ExactPhrase);
    keywords.withoutWords = s.Text(WithoutWords);
    keywords.anyWords = s.Text(AnyWords);
    keywords.siteText = s.Text(ResultsFromSite);
    keywords.engineItem = s.Choice(EngineChoice);
    keywords.pagesItem = s.Choice(ResultPageCount);
    keywords.depthItem = s.Choice(KeywordsDepth);
    keywords.usesUrlFilter = s.Flag(KeywordsUseUrlFilter);

    options.list.depthItem = s.Choice(ListDepth);
    options.list.usesUrlFilter = s.Flag(ListUseUrlFilter);

    FilesTabOptions& files = options.files;
    files.includeSubfolders = s.Flag(IncludeSubfolders);
    files.location = s.Text(FolderLocation);
    files.fileType = s.Text(FileMask);
    files.skipLargeFiles = s.Flag(SkipLargeFiles);
    files.sizeLimitKb = s.Number(FileSizeLimitKb);
    files.skipBinaryFiles = s.Flag(SkipBinaryFiles);

    FilterOptions& filters = options.filters;
    filters.linkLengthLimitOn = s.Flag(LinkLengthLimitOn);
    filters.linkLengthLimit = s.Number(LinkLengthLimit);
    filters.emailFilters.excludeUserNames = s.Flag(ExcludeUserNames);
    filters.emailFilters.excludeDomains = s.Flag(ExcludeDomains);
    filters.emailFilters.requireDomains = s.Flag(RequireDomains);
    filters.showRecentAddresses = s.Flag(ShowRecentAddresses);
    // The two stored flags give the one policy for old results when a new search starts.
    filters.onNewSearch = OnNewSearchOf(s.Flag(OnNewSearchClear), s.Flag(OnNewSearchAsk));
    filters.siteFilterOn = s.Flag(SiteFilterOn);
    filters.contentFilter.allWords = s.Text(ContentAllWords);
    filters.contentFilter.anyWords = s.Text(ContentAnyWords);
    filters.contentFilter.exactPhrase = s.Text(ContentExactPhrase);
    filters.contentFilter.enabled = s.Flag(ContentFilterOn);
    filters.findHidden = s.Flag(FindHiddenAddresses);
    filters.checkDomains = s.Flag(CheckMailDomains);
    filters.skipJunk = s.Flag(SkipJunkAddresses);
    filters.international = s.Flag(FindInternationalAddresses);

    ConnectionOptions& connection = options.connection;
    connection.timeoutSeconds = s.Number(TimeoutSeconds);
    connection.maxThreads = s.Number(MaxThreads);
    // A negative choice means the user typed the identity; otherwise the item's text is the agent
    // string.
    const int browser = s.Choice(BrowserIdentity);
    connection.agent = browser >= 0 ? std::string(ItemText(BrowserIdentity, browser))
                                    : s.TypedText(BrowserIdentity);
    connection.useProxy = s.Flag(UseProxy);
    connection.proxyHost = s.Text(ProxyHost);
    connection.proxyPort = s.Text(ProxyPort);
    connection.proxyUsername = s.Text(ProxyUsername);
    connection.proxyPassword = s.Text(ProxyPassword);
    connection.siteUsername = s.Text(SiteUsername);
    connection.sitePassword = s.Text(SitePassword);
    connection.autoSave = s.Flag(AutoSaveOn);
    connection.autoSaveMinutes = s.Number(AutoSaveMinutes);

    PoliteCrawlOptions& polite = options.polite;
    polite.obeyRobots = s.Flag(ObeyRobots);
    polite.perHost = s.Number(PerHostRequests);
    polite.delayMs = s.Number(HostDelayMs);
    polite.retryBusy = s.Flag(RetryBusy);
    polite.sitemaps = s.Flag(ReadSitemaps);
    polite.caseSensitivePaths = s.Flag(CaseSensitivePaths);
}

// The fields are read in the order of FilterLists: user-name exclusions, domain exclusions, domain
// inclusions, site exclusions.
FilterLists FilterListsOf(const SearchOptions& options) {
    const EmailFilterSettings& email = options.filters.emailFilters;
    return FilterLists{FilterFieldTextOf(email.userNameExclusions.Entries()),
                       FilterFieldTextOf(email.domainExclusions.Entries()),
                       FilterFieldTextOf(email.domainInclusions.Entries()),
                       FilterFieldTextOf(options.filters.siteFilter.Entries())};
}

// Each list is rebuilt from its field's text, replacing what it held, including the defaults.
void ApplyFilterLists(const FilterLists& lists, SearchOptions& options) {
    EmailFilterSettings& email = options.filters.emailFilters;
    email.userNameExclusions = SubstringList(FilterEntries(lists.userNameExclusions));
    email.domainExclusions = SubstringList(FilterEntries(lists.domainExclusions));
    email.domainInclusions = SubstringList(FilterEntries(lists.domainInclusions));
    options.filters.siteFilter = SubstringList(FilterEntries(lists.siteExclusions));
}

}  // namespace tolvane
