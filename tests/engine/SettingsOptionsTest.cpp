/*
 * Checks that each stored setting reaches its SearchOptions field through ApplySettings. It also
 * checks that the row table covers every entry of kSettingsTable except KeywordQueryText, and that
 * default Settings give the same options as newly built ones. Rows is the shared table: Set writes
 * a row's value through the setter that matches the setting's kind, and each row's field reads the
 * option back as text through the Text overloads. Further cases cover choices against typed text,
 * per-run inputs, filter list texts and folder scan criteria.
 */
#include "engine/SettingsOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace tolvane {
namespace {

// Flags read as "on" or "off" and numbers in decimal, so every field compares as a string against
// a row's expected text.
std::string Text(bool value) {
    return value ? "on" : "off";
}
std::string Text(int value) {
    return std::to_string(value);
}
std::string Text(const std::string& value) {
    return value;
}

// One option field of each setting, read as text.
struct Row {
    // The setting written by Set. Its kind in the settings table decides whether number or text is
    // used.
    SettingKey key;
    int number;        // the value set: a flag, number or choice
    std::string text;  // the value set: a text
    // Reads the option after ApplySettings. The expected text is what a row's field must give when
    // only that row's setting has been set.
    std::function<std::string(const SearchOptions&)> field;
    std::string expected;
};

// One row per setting, holding a value to set and the option text it must produce.
std::vector<Row> Rows() {
    using enum SettingKey;
    using O = const SearchOptions&;
    return {
        {UrlMustContain, 0, "w1", [](O o) { return Text(o.site.urlMustContain); }, "w1"},
        {UrlMustNotContain, 0, "w2", [](O o) { return Text(o.site.urlMustNotContain); }, "w2"},
        {UrlMustContainAll, 1, "", [](O o) { return Text(o.site.urlMustContainAll); }, "on"},
        {UrlMustNotContainAll, 1, "", [](O o) { return Text(o.site.urlMustNotContainAll); }, "on"},
        {SiteDepth, 5, "", [](O o) { return Text(o.site.depthItem); }, "5"},
        {ProcessExternalLinks, 1, "", [](O o) { return Text(o.site.processExternal); }, "on"},
        {ExternalDepth, 3, "", [](O o) { return Text(o.site.externalDepthItem); }, "3"},
        {StartingUrl, 1, "", [](O o) { return Text(o.site.startingUrl); }, "http://second/"},
        {AllWords, 0, "all", [](O o) { return Text(o.keywords.allWords); }, "all"},
        {ExactPhrase, 0, "phrase", [](O o) { return Text(o.keywords.exactPhrase); }, "phrase"},
        {WithoutWords, 0, "not", [](O o) { return Text(o.keywords.withoutWords); }, "not"},
        {AnyWords, 0, "any", [](O o) { return Text(o.keywords.anyWords); }, "any"},
        {ResultsFromSite, 0, "site.org", [](O o) { return Text(o.keywords.siteText); }, "site.org"},
        {EngineChoice, 0, "", [](O o) { return Text(o.keywords.engineItem); }, "0"},
        {ResultPageCount, 9, "", [](O o) { return Text(o.keywords.pagesItem); }, "9"},
        {KeywordsDepth, 2, "", [](O o) { return Text(o.keywords.depthItem); }, "2"},
        {KeywordsUseUrlFilter, 1, "", [](O o) { return Text(o.keywords.usesUrlFilter); }, "on"},
        {ListDepth, 0, "", [](O o) { return Text(o.list.depthItem); }, "0"},
        {ListUseUrlFilter, 1, "", [](O o) { return Text(o.list.usesUrlFilter); }, "on"},
        {IncludeSubfolders, 1, "", [](O o) { return Text(o.files.includeSubfolders); }, "on"},
        {FolderLocation, 0, "/mail", [](O o) { return Text(o.files.location); }, "/mail"},
        {FileMask, 0, "*.eml", [](O o) { return Text(o.files.fileType); }, "*.eml"},
        {SkipLargeFiles, 0, "", [](O o) { return Text(o.files.skipLargeFiles); }, "off"},
        {FileSizeLimitKb, 77, "", [](O o) { return Text(o.files.sizeLimitKb); }, "77"},
        {SkipBinaryFiles, 0, "", [](O o) { return Text(o.files.skipBinaryFiles); }, "off"},
        {LinkLengthLimitOn, 1, "", [](O o) { return Text(o.filters.linkLengthLimitOn); }, "on"},
        {LinkLengthLimit, 300, "", [](O o) { return Text(o.filters.linkLengthLimit); }, "300"},
        {ExcludeUserNames, 0, "", [](O o) { return Text(o.filters.emailFilters.excludeUserNames); },
         "off"},
        {ExcludeDomains, 0, "", [](O o) { return Text(o.filters.emailFilters.excludeDomains); },
         "off"},
        {RequireDomains, 1, "", [](O o) { return Text(o.filters.emailFilters.requireDomains); },
         "on"},
        {ShowRecentAddresses, 0, "", [](O o) { return Text(o.filters.showRecentAddresses); },
         "off"},
        {OnNewSearchClear, 1, "",
         [](O o) { return Text(o.filters.onNewSearch == OnNewSearch::ClearResults); }, "on"},
        {OnNewSearchAppend, 1, "",
         [](O o) { return Text(o.filters.onNewSearch == OnNewSearch::AppendResults); }, "on"},
        {OnNewSearchAsk, 0, "",
         [](O o) { return Text(o.filters.onNewSearch == OnNewSearch::AppendResults); }, "on"},
        {SiteFilterOn, 0, "", [](O o) { return Text(o.filters.siteFilterOn); }, "off"},
        {ContentAllWords, 0, "a b", [](O o) { return Text(o.filters.contentFilter.allWords); },
         "a b"},
        {ContentAnyWords, 0, "c", [](O o) { return Text(o.filters.contentFilter.anyWords); }, "c"},
        {ContentExactPhrase, 0, "d e",
         [](O o) { return Text(o.filters.contentFilter.exactPhrase); }, "d e"},
        {ContentFilterOn, 1, "", [](O o) { return Text(o.filters.contentFilter.enabled); }, "on"},
        {FindHiddenAddresses, 1, "", [](O o) { return Text(o.filters.findHidden); }, "on"},
        {CheckMailDomains, 1, "", [](O o) { return Text(o.filters.checkDomains); }, "on"},
        {SkipJunkAddresses, 1, "", [](O o) { return Text(o.filters.skipJunk); }, "on"},
        {FindInternationalAddresses, 1, "", [](O o) { return Text(o.filters.international); },
         "on"},
        {TimeoutSeconds, 120, "", [](O o) { return Text(o.connection.timeoutSeconds); }, "120"},
        {MaxThreads, 3, "", [](O o) { return Text(o.connection.maxThreads); }, "3"},
        {BrowserIdentity, 0, "", [](O o) { return Text(o.connection.agent); },
         "Mozilla/3.0 (compatible)"},
        {UseProxy, 1, "", [](O o) { return Text(o.connection.useProxy); }, "on"},
        {ProxyHost, 0, "proxy", [](O o) { return Text(o.connection.proxyHost); }, "proxy"},
        {ProxyPort, 0, "3128", [](O o) { return Text(o.connection.proxyPort); }, "3128"},
        {ProxyUsername, 0, "pu", [](O o) { return Text(o.connection.proxyUsername); }, "pu"},
        {ProxyPassword, 0, "pp", [](O o) { return Text(o.connection.proxyPassword); }, "pp"},
        {SiteUsername, 0, "su", [](O o) { return Text(o.connection.siteUsername); }, "su"},
        {SitePassword, 0, "sp", [](O o) { return Text(o.connection.sitePassword); }, "sp"},
        {AutoSaveOn, 1, "", [](O o) { return Text(o.connection.autoSave); }, "on"},
        {AutoSaveMinutes, 30, "", [](O o) { return Text(o.connection.autoSaveMinutes); }, "30"},
        {ObeyRobots, 1, "", [](O o) { return Text(o.polite.obeyRobots); }, "on"},
        {PerHostRequests, 2, "", [](O o) { return Text(o.polite.perHost); }, "2"},
        {HostDelayMs, 750, "", [](O o) { return Text(o.polite.delayMs); }, "750"},
        {RetryBusy, 1, "", [](O o) { return Text(o.polite.retryBusy); }, "on"},
        {ReadSitemaps, 1, "", [](O o) { return Text(o.polite.sitemaps); }, "on"},
        {CaseSensitivePaths, 1, "", [](O o) { return Text(o.polite.caseSensitivePaths); }, "on"},
    };
}

// Flag takes number != 0, Number and Choice take the number as is, and Text takes the text. This
// lets one table cover all four kinds.
void Set(Settings& settings, const Row& row) {
    switch (Setting(row.key).kind) {
        case SettingKind::Flag:
            settings.SetFlag(row.key, row.number != 0);
            break;
        case SettingKind::Number:
            settings.SetNumber(row.key, row.number);
            break;
        case SettingKind::Choice:
            settings.SetChoice(row.key, row.number);
            break;
        case SettingKind::Text:
            settings.SetText(row.key, row.text);
            break;
    }
}

// The recent starting URLs that a StartingUrl choice indexes: 0 picks the first and 1 the second.
const std::vector<std::string> kRecent = {"http://first/", "http://second/"};

TEST(ApplySettings, EachSettingReachesItsOption) {
    // Each row is applied alone to fresh Settings and fresh options, so a wrong mapping shows
    // against that row's key.
    for (const Row& row : Rows()) {
        Settings settings;
        Set(settings, row);
        SearchOptions options;
        ApplySettings(settings, kRecent, options);
        EXPECT_EQ(row.field(options), row.expected) << Setting(row.key).key;
    }
}

TEST(ApplySettings, EverySettingButTheLastQueryIsAnOption) {
    std::set<SettingKey> mapped;
    for (const Row& row : Rows())
        mapped.insert(row.key);
    for (const SettingDefinition& setting : kSettingsTable) {
        // Every table entry must appear in Rows, and KeywordQueryText must not appear.
        EXPECT_EQ(mapped.count(setting.id), setting.id == SettingKey::KeywordQueryText ? 0u : 1u)
            << setting.key;
    }
}

TEST(SearchOptions, NewOptionsHoldTheDefaultsOfTheSettings) {
    // Options changed everywhere and then given the default settings equal new options.
    SearchOptions fromSettings;
    Settings changed;
    for (const Row& row : Rows())
        Set(changed, row);
    // The second ApplySettings, with default Settings, must overwrite every field the first one
    // changed. Comparing the result with new options shows the defaults of the two agree.
    ApplySettings(changed, kRecent, fromSettings);
    ApplySettings(Settings(), kRecent, fromSettings);
    const SearchOptions fresh;
    for (const Row& row : Rows())
        EXPECT_EQ(row.field(fresh), row.field(fromSettings)) << Setting(row.key).key;
    // The rows compare fresh and applied fields with each other, so these two lines pin the actual
    // default values.
    EXPECT_EQ(fresh.connection.agent, "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; bgft)");
    EXPECT_EQ(fresh.filters.onNewSearch, OnNewSearch::Ask);
}

TEST(ApplySettings, UnpickedChoicesGiveEmptyTexts) {
    struct Case {
        int startingUrlItem;
        int agentItem;
    };
    // Choice -1 picks nothing. Item 2 lies past the two entries of kRecent. Both must empty the
    // text, even over the "typed" URL already in the options.
    for (const Case& c : {Case{-1, -1}, Case{2, 5}}) {
        Settings settings;
        settings.SetChoice(SettingKey::StartingUrl, c.startingUrlItem);
        settings.SetChoice(SettingKey::BrowserIdentity, c.agentItem);
        SearchOptions options;
        options.site.startingUrl = "typed";
        ApplySettings(settings, kRecent, options);
        EXPECT_EQ(options.site.startingUrl, "");
        EXPECT_EQ(options.connection.agent, "");
    }
    Settings none;
    // Turning Ask off while the other new-search buttons keep their defaults leaves the group with
    // nothing checked.
    none.SetFlag(SettingKey::OnNewSearchAsk, false);
    SearchOptions options;
    ApplySettings(none, kRecent, options);
    EXPECT_EQ(options.filters.onNewSearch, OnNewSearch::AppendResults) << "no button checked";
}

TEST(ApplySettings, TypedTextStandsOnlyWhenNoItemIsPicked) {
    Settings settings;
    settings.SetChoice(SettingKey::StartingUrl, -1);
    // Typed text is stored beside the choice and applies only while the choice is -1.
    settings.SetTypedText(SettingKey::StartingUrl, "www.typed.example");
    settings.SetChoice(SettingKey::BrowserIdentity, -1);
    settings.SetTypedText(SettingKey::BrowserIdentity, "MyCrawler/1.0");
    SearchOptions options;
    ApplySettings(settings, kRecent, options);
    EXPECT_EQ(options.site.startingUrl, "www.typed.example");
    EXPECT_EQ(options.connection.agent, "MyCrawler/1.0");

    // Same settings, same options object: once item 0 is picked, the item text replaces the typed
    // text even though that text is still stored.
    settings.SetChoice(SettingKey::StartingUrl, 0);
    settings.SetChoice(SettingKey::BrowserIdentity, 0);
    ApplySettings(settings, kRecent, options);
    EXPECT_EQ(options.site.startingUrl, "http://first/");
    EXPECT_EQ(options.connection.agent, "Mozilla/3.0 (compatible)");
}

TEST(SearchOptionsOf, TakesTheSettingsAndTheInputs) {
    Settings settings;
    settings.SetNumber(SettingKey::MaxThreads, 4);
    SearchInputs inputs;
    inputs.activeTab = SearchTab::List;
    inputs.addressList = {"http://a/", "http://b/"};
    inputs.fileList = {"/x.txt"};
    inputs.selectedProfile = {"url=http://find/"};
    inputs.filters.userNameExclusions = "spam";
    // The maximum thread count comes from the settings. The tab, lists, profile and filter text
    // come from the inputs.
    const SearchOptions options = SearchOptionsOf(settings, inputs);
    EXPECT_EQ(options.connection.maxThreads, 4);
    EXPECT_EQ(options.activeTab, SearchTab::List);
    EXPECT_EQ(options.list.addressList, inputs.addressList);
    EXPECT_EQ(options.files.fileList, inputs.fileList);
    EXPECT_EQ(options.keywords.selectedProfile, inputs.selectedProfile);
    // The single-line exclusion text becomes a list with one entry.
    EXPECT_EQ(options.filters.emailFilters.userNameExclusions.Entries(),
              (std::vector<std::string>{"spam"}));
}

TEST(FilterLists, TextsAndListsGiveEachOtherTheSameEntries) {
    SearchOptions options = DefaultSearchOptions();
    const FilterLists texts = FilterListsOf(options);
    // List entries are joined with CRLF, and an empty list gives an empty text.
    EXPECT_EQ(texts.domainExclusions, ".mil\r\n.gov\r\n.edu");
    EXPECT_EQ(texts.domainInclusions, "");
    EXPECT_TRUE(texts.siteExclusions.starts_with("facebook.com\r\n"));

    FilterLists edited = texts;
    // The blank middle line stays as an empty entry, while the trailing CRLF adds none: the result
    // is spam, "", noreply.
    edited.userNameExclusions = "spam\r\n\r\nnoreply\r\n";
    edited.domainInclusions = "example.org";
    ApplyFilterLists(edited, options);
    EXPECT_EQ(options.filters.emailFilters.userNameExclusions.Entries(),
              (std::vector<std::string>{"spam", "", "noreply"}));
    EXPECT_EQ(options.filters.emailFilters.domainInclusions.Entries(),
              (std::vector<std::string>{"example.org"}));
    // Lists that were left unedited give back the same text after the round trip.
    EXPECT_EQ(FilterListsOf(options).siteExclusions, texts.siteExclusions);
}

// The window's "Add files" and tolvane-cli's --folder scan the same way.
TEST(FolderScanOf, TakesTheFilesTabsFolderFieldsAndItsSizeLimitOnlyWhenChecked) {
    FilesTabOptions files;
    // Location and mask are copied verbatim, with their semicolons and spaces.
    files.location = "/a;/b";
    files.fileType = " *.txt ; *.htm ";
    files.includeSubfolders = true;
    files.sizeLimitKb = 5;
    files.skipLargeFiles = true;
    FolderScanCriteria criteria = FolderScanOf(files);
    EXPECT_EQ(criteria.location, "/a;/b");
    EXPECT_EQ(criteria.mask, " *.txt ; *.htm ");
    EXPECT_TRUE(criteria.includeSubfolders);
    EXPECT_EQ(criteria.sizeLimit, 5000u) << "a kilobyte of the field is 1000 bytes";
    // Unchecking the box removes the limit even though sizeLimitKb still holds 5.
    files.skipLargeFiles = false;
    criteria = FolderScanOf(files);
    EXPECT_FALSE(criteria.sizeLimit.has_value());
}

}  // namespace
}  // namespace tolvane
