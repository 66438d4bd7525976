#include "storage/Settings.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(Settings, NewSettingsHoldTheTableDefaults) {
    const Settings settings;
    EXPECT_EQ(settings.Text(SettingKey::Edit18), "*.txt");
    EXPECT_EQ(settings.Text(SettingKey::Edit13), "80");
    EXPECT_EQ(settings.Text(SettingKey::Edit4), "Edit4");
    EXPECT_TRUE(settings.Flag(SettingKey::CheckBox13));
    EXPECT_FALSE(settings.Flag(SettingKey::CheckBox17));
    EXPECT_EQ(settings.Number(SettingKey::SpinEdit4), 3000);
    EXPECT_EQ(settings.Choice(SettingKey::ComboBox4), -1);
    EXPECT_EQ(settings.Choice(SettingKey::ComboBox6), 4);
}

TEST(Settings, ValueTextIsTheFileFormOfEachKind) {
    Settings settings;
    settings.SetFlag(SettingKey::CheckBox7, true);
    settings.SetNumber(SettingKey::SpinEdit2, 99);  // kept unclamped until the next load
    settings.SetChoice(SettingKey::ComboBox1, -1);
    settings.SetText(SettingKey::Edit9, "/home/me/mail=old");
    EXPECT_EQ(settings.ValueText(SettingKey::CheckBox7), "-1");
    EXPECT_EQ(settings.ValueText(SettingKey::CheckBox4), "0");
    EXPECT_EQ(settings.ValueText(SettingKey::SpinEdit2), "99");
    EXPECT_EQ(settings.ValueText(SettingKey::ComboBox1), "-1");
    EXPECT_EQ(settings.ValueText(SettingKey::ComboBox6), "4");
    EXPECT_EQ(settings.ValueText(SettingKey::Edit9), "/home/me/mail=old");
}

TEST(Settings, CheckingARadioButtonUnchecksTheOthersOfItsGroup) {
    Settings settings;
    settings.SetFlag(SettingKey::RadioButton1, true);
    EXPECT_TRUE(settings.Flag(SettingKey::RadioButton1));
    EXPECT_FALSE(settings.Flag(SettingKey::RadioButton2));
    EXPECT_FALSE(settings.Flag(SettingKey::RadioButton3));
    settings.SetFlag(SettingKey::RadioButton2, true);
    EXPECT_FALSE(settings.Flag(SettingKey::RadioButton1));
    EXPECT_TRUE(settings.Flag(SettingKey::RadioButton2));
    // Unchecking touches no other button, and a plain check box touches none.
    settings.SetFlag(SettingKey::RadioButton2, false);
    settings.SetFlag(SettingKey::CheckBox8, true);
    EXPECT_FALSE(settings.Flag(SettingKey::RadioButton1));
    EXPECT_FALSE(settings.Flag(SettingKey::RadioButton2));
    EXPECT_FALSE(settings.Flag(SettingKey::RadioButton3));
}

TEST(Settings, LineBreaksInATextBecomeSpaces) {
    Settings settings;
    settings.SetText(SettingKey::Edit10, "a\r\nb\nc\rd");
    EXPECT_EQ(settings.Text(SettingKey::Edit10), "a  b c d");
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
        EXPECT_EQ(NumberFromFieldText(SettingKey::SpinEdit2, row.text), row.number) << row.text;
    EXPECT_EQ(NumberFromFieldText(SettingKey::SpinEdit4, ""), 5);
}

}  // namespace
}  // namespace tolvane
