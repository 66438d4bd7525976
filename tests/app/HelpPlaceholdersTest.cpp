/*
 * Tests the braced fields of help text. A field resolves only when the settings table can fill it,
 * from the option's own setting or from a key named after a colon. Every option named in the
 * settings table must also appear in the command-line option table.
 */
#include "app/HelpPlaceholders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/CliOptions.h"

namespace tolvane::cli {
namespace {

// Keys after the colon match exactly, letter case included. Cases that fail: {default} with no own
// setting, {range} on FileMask or StartingUrl, {items} on MaxThreads, a misspelled kind,
// unbalanced braces and doubled braces. A stray parenthesis is plain text.
TEST(PlaceholdersResolve, RefusesFieldsTheSettingsTableCannotFill) {
    const struct {
        const char* text;
        std::optional<SettingKey> own;
        bool resolves;
    } cases[] = {
        {"plain text, no fields", std::nullopt, true},
        {"{range} and {default}", SettingKey::MaxThreads, true},
        {"all|{range}", SettingKey::SiteDepth, true},
        {"{items} ({item})", SettingKey::ResultPageCount, true},
        {"list: {default:ComboBox3}", std::nullopt, true},
        // A key spelled otherwise than the table spells it names no setting.
        {"list: {default:ComboBox33}", SettingKey::SiteDepth, false},
        {"list: {default:combobox3}", SettingKey::SiteDepth, false},
        {"{default}", std::nullopt, false},
        {"{range}", SettingKey::FileMask, false},
        {"{range}", SettingKey::StartingUrl, false},
        {"{items}", SettingKey::MaxThreads, false},
        {"{rnage}", SettingKey::MaxThreads, false},
        {"({range}", SettingKey::MaxThreads, true},
        {"{range", SettingKey::MaxThreads, false},
        {"range}", SettingKey::MaxThreads, false},
        {"{{range}}", SettingKey::MaxThreads, false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(PlaceholdersResolve(row.text, row.own), row.resolves) << row.text;
}

// A key after the colon picks its setting even with no own one; with no key, the own setting fills
// the field.
TEST(ReadPlaceholder, NamesTheSettingWhoseValueFillsTheField) {
    const std::optional<Placeholder> other = ReadPlaceholder("default:ComboBox7", std::nullopt);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->kind, PlaceholderKind::Default);
    EXPECT_EQ(other->setting, SettingKey::KeywordsDepth);
    const std::optional<Placeholder> own = ReadPlaceholder("range", SettingKey::TimeoutSeconds);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->kind, PlaceholderKind::Range);
    EXPECT_EQ(own->setting, SettingKey::TimeoutSeconds);
}

// A setting's row that names an option which the option table does not list would never be
// offered on the command line.
TEST(SettingOption, EveryOptionOfTheSettingsTableIsOnTheCommandLine) {
    // Rows with no option name are skipped. Each named option must exist and point back to the
    // same setting id.
    for (const SettingDefinition& setting : kSettingsTable) {
        if (setting.option.name.empty()) continue;
        const auto listed = std::find_if(
            kCliOptions.begin(), kCliOptions.end(),
            [&setting](const CliOption& option) { return option.name == setting.option.name; });
        ASSERT_NE(listed, kCliOptions.end()) << setting.option.name;
        EXPECT_EQ(listed->setting, setting.id) << setting.option.name;
    }
}

}  // namespace
}  // namespace tolvane::cli
