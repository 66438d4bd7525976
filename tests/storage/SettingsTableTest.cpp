#include "storage/SettingsTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "analysis/lists/SortedStringList.h"
#include "storage/Settings.h"
#include "storage/SettingsText.h"

namespace tolvane {
namespace {

// A load applies the settings of a file in the table's order, page after page as the tabs
// stand: a row placed among another page's rows would be applied out of turn. The settings
// added since come after those of "optset.dat".
TEST(SettingsTable, EachPagesSettingsStandTogetherInTabOrder) {
    for (std::size_t i = 1; i < kSettingsTable.size(); ++i) {
        const SettingDefinition& before = kSettingsTable[i - 1];
        const SettingDefinition& row = kSettingsTable[i];
        EXPECT_LE(before.file, row.file) << before.key << " before " << row.key;
        if (before.file == row.file) {
            EXPECT_LE(before.page, row.page) << before.key << " before " << row.key;
        }
    }
    EXPECT_EQ(kSettingsTable.front().page, SettingPage::Site);
    EXPECT_EQ(Setting(SettingKey::KeywordQueryText).page, SettingPage::Internal);
    EXPECT_EQ(kSettingsTable.back().file, SettingFile::Added);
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

// A number's range is what a load lets through: a value past either end comes in as that end.
TEST(SettingsTable, ANumbersRangeBoundsWhatALoadTakes) {
    for (const SettingDefinition& row : kSettingsTable) {
        if (row.kind != SettingKind::Number) continue;
        SCOPED_TRACE(std::string(row.key));
        for (const auto& [value, expected] : {std::pair{row.range.maximum + 1, row.range.maximum},
                                              std::pair{row.range.minimum - 1, row.range.minimum},
                                              std::pair{row.range.minimum, row.range.minimum}}) {
            Settings saved;
            saved.SetNumber(row.id, value);
            const SettingsTextLoad load =
                ReadSettingsText(FormatSettingsText(saved, row.file), 0, row.file);
            ASSERT_FALSE(load.stoppedAt.has_value());
            EXPECT_EQ(load.settings.Number(row.id), expected) << value;
        }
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
