#include "engine/SettingsOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace tolvane {
namespace {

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
    SettingKey key;
    int number;        // the value set: a flag, number or choice
    std::string text;  // the value set: a text
    std::function<std::string(const SearchOptions&)> field;
    std::string expected;
};

std::vector<Row> Rows() {
    using enum SettingKey;
    using O = const SearchOptions&;
    return {
        {Edit10, 0, "w1", [](O o) { return Text(o.site.urlMustContain); }, "w1"},
        {Edit11, 0, "w2", [](O o) { return Text(o.site.urlMustNotContain); }, "w2"},
        {CheckBox4, 1, "", [](O o) { return Text(o.site.urlMustContainAll); }, "on"},
        {CheckBox5, 1, "", [](O o) { return Text(o.site.urlMustNotContainAll); }, "on"},
        {ComboBox2, 5, "", [](O o) { return Text(o.site.depthItem); }, "5"},
        {CheckBox7, 1, "", [](O o) { return Text(o.site.processExternal); }, "on"},
        {ComboBox5, 3, "", [](O o) { return Text(o.site.externalDepthItem); }, "3"},
        {ComboBox4, 1, "", [](O o) { return Text(o.site.startingUrl); }, "http://second/"},
        {Edit1, 0, "all", [](O o) { return Text(o.keywords.allWords); }, "all"},
        {Edit2, 0, "phrase", [](O o) { return Text(o.keywords.exactPhrase); }, "phrase"},
        {Edit3, 0, "not", [](O o) { return Text(o.keywords.withoutWords); }, "not"},
        {Edit5, 0, "any", [](O o) { return Text(o.keywords.anyWords); }, "any"},
        {Edit8, 0, "site.org", [](O o) { return Text(o.keywords.siteText); }, "site.org"},
        {ComboBox6, 0, "", [](O o) { return Text(o.keywords.engineItem); }, "0"},
        {ComboBox8, 9, "", [](O o) { return Text(o.keywords.pagesItem); }, "9"},
        {ComboBox7, 2, "", [](O o) { return Text(o.keywords.depthItem); }, "2"},
        {CheckBox9, 1, "", [](O o) { return Text(o.keywords.usesUrlFilter); }, "on"},
        {ComboBox3, 0, "", [](O o) { return Text(o.list.depthItem); }, "0"},
        {CheckBox10, 1, "", [](O o) { return Text(o.list.usesUrlFilter); }, "on"},
        {CheckBox12, 1, "", [](O o) { return Text(o.files.includeSubfolders); }, "on"},
        {Edit9, 0, "/mail", [](O o) { return Text(o.files.location); }, "/mail"},
        {Edit18, 0, "*.eml", [](O o) { return Text(o.files.fileType); }, "*.eml"},
        {CheckBox13, 0, "", [](O o) { return Text(o.files.skipLargeFiles); }, "off"},
        {SpinEdit4, 77, "", [](O o) { return Text(o.files.sizeLimitKb); }, "77"},
        {CheckBox14, 0, "", [](O o) { return Text(o.files.skipBinaryFiles); }, "off"},
        {CheckBox1, 1, "", [](O o) { return Text(o.options.linkLengthLimitOn); }, "on"},
        {SpinEdit3, 300, "", [](O o) { return Text(o.options.linkLengthLimit); }, "300"},
        {CheckBox2, 0, "", [](O o) { return Text(o.options.emailFilters.excludeUserNames); },
         "off"},
        {CheckBox3, 0, "", [](O o) { return Text(o.options.emailFilters.excludeDomains); }, "off"},
        {CheckBox15, 1, "", [](O o) { return Text(o.options.emailFilters.requireDomains); }, "on"},
        {CheckBox8, 0, "", [](O o) { return Text(o.options.showRecentAddresses); }, "off"},
        {RadioButton1, 1, "",
         [](O o) { return Text(o.options.onNewSearch == OnNewSearch::ClearResults); }, "on"},
        {RadioButton2, 1, "",
         [](O o) { return Text(o.options.onNewSearch == OnNewSearch::AppendResults); }, "on"},
        {RadioButton3, 0, "",
         [](O o) { return Text(o.options.onNewSearch == OnNewSearch::AppendResults); }, "on"},
        {CheckBox11, 0, "", [](O o) { return Text(o.options.siteFilterOn); }, "off"},
        {Edit19, 0, "a b", [](O o) { return Text(o.options.contentFilter.allWords); }, "a b"},
        {Edit20, 0, "c", [](O o) { return Text(o.options.contentFilter.anyWords); }, "c"},
        {Edit21, 0, "d e", [](O o) { return Text(o.options.contentFilter.exactPhrase); }, "d e"},
        {CheckBox16, 1, "", [](O o) { return Text(o.options.contentFilter.enabled); }, "on"},
        {SpinEdit1, 120, "", [](O o) { return Text(o.settings.timeoutSeconds); }, "120"},
        {SpinEdit2, 3, "", [](O o) { return Text(o.settings.maxThreads); }, "3"},
        {ComboBox1, 0, "", [](O o) { return Text(o.settings.agent); }, "Mozilla/3.0 (compatible)"},
        {CheckBox6, 1, "", [](O o) { return Text(o.settings.useProxy); }, "on"},
        {Edit12, 0, "proxy", [](O o) { return Text(o.settings.proxyHost); }, "proxy"},
        {Edit13, 0, "3128", [](O o) { return Text(o.settings.proxyPort); }, "3128"},
        {Edit14, 0, "pu", [](O o) { return Text(o.settings.proxyUsername); }, "pu"},
        {Edit15, 0, "pp", [](O o) { return Text(o.settings.proxyPassword); }, "pp"},
        {Edit16, 0, "su", [](O o) { return Text(o.settings.siteUsername); }, "su"},
        {Edit17, 0, "sp", [](O o) { return Text(o.settings.sitePassword); }, "sp"},
        {CheckBox17, 1, "", [](O o) { return Text(o.settings.autoSave); }, "on"},
        {SpinEdit5, 30, "", [](O o) { return Text(o.settings.autoSaveMinutes); }, "30"},
    };
}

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

const std::vector<std::string> kRecent = {"http://first/", "http://second/"};

TEST(ApplySettings, EachSettingReachesItsOption) {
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
        EXPECT_EQ(mapped.count(setting.id), setting.id == SettingKey::Edit4 ? 0u : 1u)
            << setting.key;
    }
}

TEST(SearchOptions, NewOptionsHoldTheDefaultsOfTheSettings) {
    // Options changed everywhere and then given the default settings equal new options.
    SearchOptions fromSettings;
    Settings changed;
    for (const Row& row : Rows())
        Set(changed, row);
    ApplySettings(changed, kRecent, fromSettings);
    ApplySettings(Settings(), kRecent, fromSettings);
    const SearchOptions fresh;
    for (const Row& row : Rows())
        EXPECT_EQ(row.field(fresh), row.field(fromSettings)) << Setting(row.key).key;
    EXPECT_EQ(fresh.settings.agent, "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; bgft)");
    EXPECT_EQ(fresh.options.onNewSearch, OnNewSearch::Ask);
}

TEST(ApplySettings, UnpickedChoicesGiveEmptyTexts) {
    struct Case {
        int startingUrlItem;
        int agentItem;
    };
    for (const Case& c : {Case{-1, -1}, Case{2, 5}}) {
        Settings settings;
        settings.SetChoice(SettingKey::ComboBox4, c.startingUrlItem);
        settings.SetChoice(SettingKey::ComboBox1, c.agentItem);
        SearchOptions options;
        options.site.startingUrl = "typed";
        ApplySettings(settings, kRecent, options);
        EXPECT_EQ(options.site.startingUrl, "");
        EXPECT_EQ(options.settings.agent, "");
    }
    Settings none;
    none.SetFlag(SettingKey::RadioButton3, false);
    SearchOptions options;
    ApplySettings(none, kRecent, options);
    EXPECT_EQ(options.options.onNewSearch, OnNewSearch::AppendResults) << "no button checked";
}

TEST(FilterLists, TextsAndListsGiveEachOtherTheSameEntries) {
    SearchOptions options = DefaultSearchOptions();
    const FilterLists texts = FilterListsOf(options);
    EXPECT_EQ(texts.domainExclusions, ".mil\r\n.gov\r\n.edu");
    EXPECT_EQ(texts.domainInclusions, "");
    EXPECT_TRUE(texts.siteExclusions.starts_with("facebook.com\r\n"));

    FilterLists edited = texts;
    edited.userNameExclusions = "spam\r\n\r\nnoreply\r\n";
    edited.domainInclusions = "example.org";
    ApplyFilterLists(edited, options);
    EXPECT_EQ(options.options.emailFilters.userNameExclusions.Entries(),
              (std::vector<std::string>{"spam", "", "noreply"}));
    EXPECT_EQ(options.options.emailFilters.domainInclusions.Entries(),
              (std::vector<std::string>{"example.org"}));
    EXPECT_EQ(FilterListsOf(options).siteExclusions, texts.siteExclusions);
}

}  // namespace
}  // namespace tolvane
