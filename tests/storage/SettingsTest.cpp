#include "storage/Settings.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(Settings, NewSettingsHoldTheTableDefaults) {
    const Settings settings;
    EXPECT_EQ(settings.Text(SettingKey::FileMask), "*.txt");
    EXPECT_EQ(settings.Text(SettingKey::ProxyPort), "80");
    EXPECT_EQ(settings.Text(SettingKey::KeywordQueryText), "Edit4");
    EXPECT_TRUE(settings.Flag(SettingKey::SkipLargeFiles));
    EXPECT_FALSE(settings.Flag(SettingKey::AutoSaveOn));
    EXPECT_EQ(settings.Number(SettingKey::FileSizeLimitKb), 3000);
    EXPECT_EQ(settings.Choice(SettingKey::StartingUrl), -1);
    EXPECT_EQ(settings.Choice(SettingKey::EngineChoice), 4);
}

TEST(Settings, ValueTextIsTheFileFormOfEachKind) {
    Settings settings;
    settings.SetFlag(SettingKey::ProcessExternalLinks, true);
    settings.SetNumber(SettingKey::MaxThreads, 99);  // kept unclamped until the next load
    settings.SetChoice(SettingKey::BrowserIdentity, -1);
    settings.SetText(SettingKey::FolderLocation, "/home/me/mail=old");
    EXPECT_EQ(settings.ValueText(SettingKey::ProcessExternalLinks), "-1");
    EXPECT_EQ(settings.ValueText(SettingKey::UrlMustContainAll), "0");
    EXPECT_EQ(settings.ValueText(SettingKey::MaxThreads), "99");
    EXPECT_EQ(settings.ValueText(SettingKey::BrowserIdentity), "-1");
    EXPECT_EQ(settings.ValueText(SettingKey::EngineChoice), "4");
    EXPECT_EQ(settings.ValueText(SettingKey::FolderLocation), "/home/me/mail=old");
}

TEST(Settings, CheckingARadioButtonUnchecksTheOthersOfItsGroup) {
    Settings settings;
    settings.SetFlag(SettingKey::OnNewSearchClear, true);
    EXPECT_TRUE(settings.Flag(SettingKey::OnNewSearchClear));
    EXPECT_FALSE(settings.Flag(SettingKey::OnNewSearchAppend));
    EXPECT_FALSE(settings.Flag(SettingKey::OnNewSearchAsk));
    settings.SetFlag(SettingKey::OnNewSearchAppend, true);
    EXPECT_FALSE(settings.Flag(SettingKey::OnNewSearchClear));
    EXPECT_TRUE(settings.Flag(SettingKey::OnNewSearchAppend));
    // Unchecking touches no other button, and a plain check box touches none.
    settings.SetFlag(SettingKey::OnNewSearchAppend, false);
    settings.SetFlag(SettingKey::ShowRecentAddresses, true);
    EXPECT_FALSE(settings.Flag(SettingKey::OnNewSearchClear));
    EXPECT_FALSE(settings.Flag(SettingKey::OnNewSearchAppend));
    EXPECT_FALSE(settings.Flag(SettingKey::OnNewSearchAsk));
}

TEST(Settings, LineBreaksInATextBecomeSpaces) {
    Settings settings;
    settings.SetText(SettingKey::UrlMustContain, "a\r\nb\nc\rd");
    EXPECT_EQ(settings.Text(SettingKey::UrlMustContain), "a  b c d");
}

TEST(NumberFromFieldText, GivesTheNumberOrTheMinimum) {
    struct Row {
        std::string_view text;
        int number;
    };
    const Row rows[] = {
        {"25", 25}, {"99", 99},  // not clamped: the load clamps
        {"-3", -3}, {"+7", 7},  {"", 1},   {"-", 1},
        {"+", 1},   {"1x", 1},  {" 5", 1}, {"99999999999", 2147483647},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NumberFromFieldText(SettingKey::MaxThreads, row.text), row.number) << row.text;
    EXPECT_EQ(NumberFromFieldText(SettingKey::FileSizeLimitKb, ""), 5);
}

}  // namespace
}  // namespace tolvane
