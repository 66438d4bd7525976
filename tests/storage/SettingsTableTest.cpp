#include "storage/SettingsTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "analysis/lists/SortedStringList.h"

namespace tolvane {
namespace {

TEST(SettingsTable, PagesComeInTabOrderWithTheirNumberOfSettings) {
    const std::vector<std::pair<SettingPage, int>> expected = {
        {SettingPage::Site, 8},     {SettingPage::Keywords, 9}, {SettingPage::List, 2},
        {SettingPage::Files, 6},    {SettingPage::Options, 14}, {SettingPage::Settings, 12},
        {SettingPage::Internal, 1},
    };
    std::vector<std::pair<SettingPage, int>> runs;
    for (const SettingDefinition& row : kSettingsTable) {
        if (runs.empty() || runs.back().first != row.page) runs.emplace_back(row.page, 0);
        ++runs.back().second;
    }
    EXPECT_EQ(runs, expected);
}

TEST(SettingsTable, KeysAreDistinctWithoutRegardToCaseAndFoundInAnyCase) {
    std::set<std::string, FoldedLess> keys;
    for (const SettingDefinition& row : kSettingsTable) {
        EXPECT_TRUE(keys.insert(std::string(row.key)).second) << row.key;
        std::string lower(row.key);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(FindSetting(lower), row.id) << lower;
    }
    EXPECT_FALSE(FindSetting("Memo2").has_value()) << "a list, not a setting";
    EXPECT_FALSE(FindSetting("").has_value());
    EXPECT_FALSE(FindSetting("Edit1 ").has_value());
}

TEST(SettingsTable, EveryDefaultFitsItsKind) {
    for (const SettingDefinition& row : kSettingsTable) {
        SCOPED_TRACE(std::string(row.key));
        switch (row.kind) {
            case SettingKind::Flag:
                EXPECT_TRUE(row.defaultNumber == 0 || row.defaultNumber == 1);
                break;
            case SettingKind::Number:
                EXPECT_LT(row.range.minimum, row.range.maximum);
                EXPECT_GE(row.defaultNumber, row.range.minimum);
                EXPECT_LE(row.defaultNumber, row.range.maximum);
                break;
            case SettingKind::Choice:
                if (row.itemSource == ChoiceItems::Fixed) {
                    EXPECT_GE(row.defaultNumber, 0);
                    EXPECT_LT(static_cast<std::size_t>(row.defaultNumber), row.items.size());
                } else {
                    EXPECT_EQ(row.defaultNumber, -1) << "no recent address before the first run";
                }
                break;
            case SettingKind::Text:
                EXPECT_EQ(row.defaultText.find_first_of("\r\n"), std::string_view::npos);
                break;
        }
        if (row.kind != SettingKind::Number) {
            EXPECT_EQ(row.range.maximum, 0);
        }
        if (row.kind != SettingKind::Choice) {
            EXPECT_TRUE(row.items.empty());
        }
        if (row.secrecy == SettingSecrecy::Secret) {
            EXPECT_EQ(row.kind, SettingKind::Text);
        }
    }
}

// The defaults a user sees in a new installation, as the window documents them.
TEST(SettingsTable, DefaultsShowTheDocumentedItems) {
    struct Row {
        SettingKey key;
        std::string_view shown;
    };
    const Row rows[] = {
        {SettingKey::SiteDepth, "All pages (no depth limit)"},
        {SettingKey::ExternalDepth, "Only first page (depth 0)"},
        {SettingKey::EngineChoice, "Google"},
        {SettingKey::ResultPageCount, "100"},
        {SettingKey::KeywordsDepth, "Only first page (depth 0)"},
        {SettingKey::ListDepth, "Only first page (depth 0)"},
        {SettingKey::BrowserIdentity, "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; bgft)"},
    };
    for (const Row& row : rows) {
        const SettingDefinition& setting = Setting(row.key);
        EXPECT_EQ(setting.items[static_cast<std::size_t>(setting.defaultNumber)], row.shown)
            << setting.key;
    }
    EXPECT_EQ(kLongDepthItems[11], "Depth 10");
    EXPECT_EQ(kShortDepthItems.size(), 11u);
    EXPECT_EQ(kShortDepthItems.front(), "Only first page (depth 0)");
}

TEST(SettingsTable, NumbersHaveTheirDocumentedRanges) {
    struct Row {
        SettingKey key;
        int value;
        int minimum;
        int maximum;
    };
    const Row rows[] = {
        {SettingKey::FileSizeLimitKb, 3000, 5, 10000000},
        {SettingKey::LinkLengthLimit, 256, 20, 9000},
        {SettingKey::TimeoutSeconds, 60, 5, 300},
        {SettingKey::MaxThreads, 10, 1, 30},
        {SettingKey::AutoSaveMinutes, 10, 5, 60},
    };
    int numbers = 0;
    for (const SettingDefinition& setting : kSettingsTable)
        numbers += setting.kind == SettingKind::Number ? 1 : 0;
    EXPECT_EQ(numbers, static_cast<int>(std::size(rows)));
    for (const Row& row : rows) {
        EXPECT_EQ(DefaultNumber(row.key), row.value) << Setting(row.key).key;
        EXPECT_EQ(RangeOf(row.key).minimum, row.minimum) << Setting(row.key).key;
        EXPECT_EQ(RangeOf(row.key).maximum, row.maximum) << Setting(row.key).key;
    }
}

TEST(SettingsTable, OnlyThePasswordsAreSecretAndOnlyOnNewSearchIsARadioGroup) {
    std::vector<std::string_view> secrets;
    std::vector<std::string_view> radios;
    int checkedRadios = 0;
    for (const SettingDefinition& row : kSettingsTable) {
        if (row.secrecy == SettingSecrecy::Secret) secrets.push_back(row.key);
        if (row.radioGroup == RadioGroup::OnNewSearch) {
            radios.push_back(row.key);
            checkedRadios += row.defaultNumber;
        }
    }
    EXPECT_EQ(secrets, (std::vector<std::string_view>{"Edit15", "Edit17"}));
    EXPECT_EQ(radios,
              (std::vector<std::string_view>{"RadioButton1", "RadioButton2", "RadioButton3"}));
    EXPECT_EQ(checkedRadios, 1);
}

}  // namespace
}  // namespace tolvane
