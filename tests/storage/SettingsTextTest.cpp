#include "storage/SettingsText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "storage/TextLines.h"

namespace tolvane {
namespace {

constexpr std::size_t kRecentCount = 3;

// Settings in which every setting of the file differs from its default in one of the two
// variants; texts hold "=" and bytes that the stored form shifts onto CR and LF ("°", "³").
Settings ChangedSettings(int variant) {
    Settings settings;
    for (const SettingDefinition& row : kSettingsTable) {
        switch (row.kind) {
            case SettingKind::Flag:
                if (row.radioGroup == RadioGroup::None)
                    settings.SetFlag(row.id, !DefaultFlag(row.id));
                break;
            case SettingKind::Number:
                settings.SetNumber(row.id,
                                   variant == 0 ? row.range.maximum : row.range.minimum + 1);
                break;
            case SettingKind::Choice: {
                const int count = row.itemSource == ChoiceItems::RecentAddresses
                                      ? static_cast<int>(kRecentCount)
                                      : static_cast<int>(row.items.size());
                settings.SetChoice(row.id, (row.defaultNumber + 2 + variant) % count);
                break;
            }
            case SettingKind::Text:
                settings.SetText(
                    row.id, std::string(row.key) + " = v" + std::to_string(variant) + " 90°, x³");
                break;
        }
    }
    settings.SetFlag(variant == 0 ? SettingKey::OnNewSearchAppend : SettingKey::OnNewSearchClear,
                     true);
    return settings;
}

// The text with the line of a key replaced (or removed, when the new line is empty).
std::string WithLine(const std::string& text, std::string_view key, const std::string& line) {
    std::string result;
    for (const std::string& old : SplitLines(text)) {
        if (old.starts_with(std::string(key) + "=")) {
            if (!line.empty()) result += line + "\r\n";
        } else {
            result += old + "\r\n";
        }
    }
    return result;
}

TEST(FormatSettingsText, WritesFiftyLinesInKeyOrderWithoutThePasswords) {
    Settings settings;
    settings.SetText(SettingKey::ProxyPassword, "proxy secret");
    settings.SetText(SettingKey::SitePassword, "site secret");
    const std::string text = FormatSettingsText(settings);
    ASSERT_TRUE(text.ends_with("\r\n"));
    std::vector<std::string> keys;
    for (const std::string& line : SplitLines(text))
        keys.push_back(line.substr(0, line.find('=')));
    const std::vector<std::string> expected = {
        "CheckBox1",    "CheckBox10",   "CheckBox11",   "CheckBox12", "CheckBox13", "CheckBox14",
        "CheckBox15",   "CheckBox16",   "CheckBox17",   "CheckBox2",  "CheckBox3",  "CheckBox4",
        "CheckBox5",    "CheckBox6",    "CheckBox7",    "CheckBox8",  "CheckBox9",  "ComboBox1",
        "ComboBox2",    "ComboBox3",    "ComboBox4",    "ComboBox5",  "ComboBox6",  "ComboBox7",
        "ComboBox8",    "Edit1",        "Edit10",       "Edit11",     "Edit12",     "Edit13",
        "Edit14",       "Edit16",       "Edit18",       "Edit19",     "Edit2",      "Edit20",
        "Edit21",       "Edit3",        "Edit4",        "Edit5",      "Edit8",      "Edit9",
        "RadioButton1", "RadioButton2", "RadioButton3", "SpinEdit1",  "SpinEdit2",  "SpinEdit3",
        "SpinEdit4",    "SpinEdit5",
    };
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 50) << "lines end with CR LF";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 50);
    EXPECT_TRUE(text.starts_with("CheckBox1=0\r\nCheckBox10=0\r\nCheckBox11=-1\r\n"));
}

// A password typed into the proxy address never reaches a settings text: the address's user
// information moves to the proxy user name and password, the fields libcurl would have it win
// over.
TEST(FormatSettingsText, TheProxyAddressIsWrittenWithoutItsUserInformation) {
    struct Row {
        std::string proxyHost;
        std::string proxyUsername;  // the field, before
        std::string writtenHost;
        std::string writtenUsername;
        std::string storedPassword;  // the proxy password of SettingsAsStored
    };
    const Row rows[] = {
        {"socks5h://127.0.0.1", "", "socks5h://127.0.0.1", "", "field"},
        {"socks5h://bob:secret@127.0.0.1", "", "socks5h://127.0.0.1", "bob", "secret"},
        {"bob:secret@proxy.example", "alice", "proxy.example", "bob", "secret"},
        {"http://b%40corp:se%3Acret@[::1]", "", "http://[::1]", "b@corp", "se:cret"},
        {"socks5://bob@proxy.example", "alice", "socks5://proxy.example", "bob", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proxyHost);
        Settings settings;
        settings.SetText(SettingKey::ProxyHost, row.proxyHost);
        settings.SetText(SettingKey::ProxyUsername, row.proxyUsername);
        settings.SetText(SettingKey::ProxyPassword, "field");
        const std::string text = FormatSettingsText(settings);
        EXPECT_NE(text.find("\r\nEdit12=" + row.writtenHost + "\r\n"), std::string::npos);
        EXPECT_NE(text.find("\r\nEdit14=" + row.writtenUsername + "\r\n"), std::string::npos);
        EXPECT_EQ(text.find("secret"), std::string::npos);
        EXPECT_EQ(text.find("cret"), std::string::npos);
        const Settings stored = SettingsAsStored(settings);
        EXPECT_EQ(stored.Text(SettingKey::ProxyHost), row.writtenHost);
        EXPECT_EQ(stored.Text(SettingKey::ProxyUsername), row.writtenUsername);
        EXPECT_EQ(stored.Text(SettingKey::ProxyPassword), row.storedPassword);
    }
    // Settings without user information in the proxy address are written as they always were.
    Settings plain;
    plain.SetText(SettingKey::ProxyHost, "proxy.example");
    plain.SetText(SettingKey::ProxyUsername, "alice");
    EXPECT_EQ(SettingsAsStored(plain), plain);
}

TEST(ReadSettingsText, RestoresEverySettingOfTheFile) {
    for (int variant : {0, 1}) {
        const Settings saved = ChangedSettings(variant);  // the passwords set too
        const std::string file = EncodeSettingsFile(FormatSettingsText(saved));
        const SettingsTextLoad load = ReadSettingsText(DecodeSettingsFile(file), kRecentCount);
        EXPECT_FALSE(load.stoppedAt.has_value()) << variant;
        Settings expected = saved;
        expected.SetText(SettingKey::ProxyPassword, "");  // never in the file
        expected.SetText(SettingKey::SitePassword, "");
        for (const SettingDefinition& row : kSettingsTable) {
            if (row.file != SettingFile::Classic) continue;
            EXPECT_EQ(load.settings.ValueText(row.id), expected.ValueText(row.id))
                << row.key << " variant " << variant;
        }
    }
    // Between them the two variants change every setting of the file.
    const Settings defaults;
    for (const SettingDefinition& row : kSettingsTable) {
        if (row.secrecy == SettingSecrecy::Secret) continue;
        EXPECT_TRUE(ChangedSettings(0).ValueText(row.id) != defaults.ValueText(row.id) ||
                    ChangedSettings(1).ValueText(row.id) != defaults.ValueText(row.id))
            << row.key;
    }
}

TEST(ReadSettingsText, ConvertsEachLineByTheKindOfItsSetting) {
    struct Row {
        std::string_view key;
        std::string line;  // replaces the key's line; empty removes it
        std::string value;
        std::size_t recentCount = kRecentCount;
    };
    const Row rows[] = {
        {"SpinEdit2", "SpinEdit2=99", "30"},
        {"SpinEdit1", "SpinEdit1=1", "5"},
        {"SpinEdit4", "SpinEdit4=-5", "5"},
        {"SpinEdit4", "SpinEdit4=99999999999999999999", "10000000"},
        {"SpinEdit3", "SpinEdit3=+300", "300"},
        {"Edit13", "edit13=8080", "8080"},
        {"Edit13", "EDIT13=3128", "3128"},
        {"Edit10", "Edit10=a=b==c", "a=b==c"},
        {"Edit10", "Edit10=", ""},
        {"Edit9", "", ""},
        {"CheckBox7", "CheckBox7=tRuE", "-1"},
        {"CheckBox13", "CheckBox13=FALSE", "0"},
        {"CheckBox7", "CheckBox7=2", "-1"},
        {"CheckBox13", "CheckBox13=000", "0"},
        {"ComboBox6", "ComboBox6=5", "5"},
        {"ComboBox6", "ComboBox6=6", "-1"},
        {"ComboBox6", "ComboBox6=-1", "-1"},
        {"ComboBox6", "ComboBox6=-7", "-1"},
        {"ComboBox4", "ComboBox4=2", "2", 3},
        {"ComboBox4", "ComboBox4=2", "-1", 2},
        {"ComboBox4", "ComboBox4=0", "-1", 0},
    };
    const std::string defaults = FormatSettingsText(Settings());
    for (const Row& row : rows) {
        const SettingsTextLoad load =
            ReadSettingsText(WithLine(defaults, row.key, row.line), row.recentCount);
        EXPECT_FALSE(load.stoppedAt.has_value()) << row.line;
        EXPECT_EQ(load.settings.ValueText(*FindSetting(row.key)), row.value) << row.line;
        EXPECT_EQ(load.settings.Text(SettingKey::FileMask), "*.txt") << "the others stay";
    }
}

TEST(ReadSettingsText, TakesTheFirstLineOfAKeyAndIgnoresLinesOfNoSetting) {
    const std::string text =
        "edit1=first\r\n" + WithLine(FormatSettingsText(Settings()), "Edit1", "") +
        "Edit15=proxy secret\r\nMemo2=abuse\r\nno equals sign\r\nEDIT1=second\r\n";
    const SettingsTextLoad load = ReadSettingsText(text, 0);
    EXPECT_FALSE(load.stoppedAt.has_value());
    EXPECT_EQ(load.settings.Text(SettingKey::AllWords), "first");
    EXPECT_EQ(load.settings.Text(SettingKey::ProxyPassword), "")
        << "a password is never read from it";
}

TEST(ReadSettingsText, LoadOfRadioButtonsChecksOneAtATime) {
    // Applied in order, each checked button unchecks the others: the last checked one wins.
    std::string text = WithLine(FormatSettingsText(Settings()), "RadioButton1", "RadioButton1=-1");
    text = WithLine(text, "RadioButton2", "RadioButton2=-1");
    text = WithLine(text, "RadioButton3", "RadioButton3=0");
    const SettingsTextLoad load = ReadSettingsText(text, 0);
    EXPECT_FALSE(load.settings.Flag(SettingKey::OnNewSearchClear));
    EXPECT_TRUE(load.settings.Flag(SettingKey::OnNewSearchAppend));
    EXPECT_FALSE(load.settings.Flag(SettingKey::OnNewSearchAsk));
}

TEST(ReadSettingsText, AValueThatDoesNotConvertStopsTheLoadThere) {
    const Settings saved = ChangedSettings(0);
    const std::string text = FormatSettingsText(saved);
    struct Row {
        std::string_view key;
        std::string line;
        std::string stoppedValue;
    };
    const Row rows[] = {
        {"CheckBox17", "CheckBox17=maybe", "maybe"}, {"CheckBox17", "", ""},
        {"SpinEdit1", "SpinEdit1=abc", "abc"},       {"SpinEdit1", "SpinEdit1=", ""},
        {"ComboBox2", "ComboBox2=first", "first"},   {"CheckBox4", "CheckBox4=1.0", "1.0"},
    };
    const Settings defaults;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const SettingKey stop = *FindSetting(row.key);
        const SettingsTextLoad load =
            ReadSettingsText(WithLine(text, row.key, row.line), kRecentCount);
        ASSERT_EQ(load.stoppedAt, stop);
        EXPECT_EQ(load.stoppedValue, row.stoppedValue);
        bool before = true;
        for (const SettingDefinition& setting : kSettingsTable) {
            if (setting.id == stop) before = false;
            if (setting.secrecy == SettingSecrecy::Secret) continue;
            const Settings& source = before ? saved : defaults;
            EXPECT_EQ(load.settings.ValueText(setting.id), source.ValueText(setting.id))
                << setting.key;
        }
    }
}

TEST(ReadSettingsText, TextOfAnotherShiftStopsAtTheFirstFlag) {
    // "optset.dat" written with another shift, or by another program.
    std::string bytes = EncodeSettingsFile(FormatSettingsText(ChangedSettings(0)));
    for (char& byte : bytes)
        byte = static_cast<char>(byte + 1);
    const SettingsTextLoad load = ReadSettingsText(DecodeSettingsFile(bytes), kRecentCount);
    EXPECT_EQ(load.stoppedAt, SettingKey::UrlMustContainAll);
    EXPECT_EQ(load.settings.Text(SettingKey::UrlMustContain), "") << "no line of its key";
    EXPECT_EQ(load.settings.Text(SettingKey::FileMask), "*.txt");
}

TEST(SettingsFileForm, ShiftsEveryByteAndEndsWithOneLineBreak) {
    // 'A' 0x41, '=' 0x3D, '1' 0x31, CR 0x0D, LF 0x0A, each plus 0x5A.
    EXPECT_EQ(EncodeSettingsFile("A=1\r\n"), "\x9B\x97\x8B\x67\x64\r\n");
    EXPECT_EQ(DecodeSettingsFile("\x9B\x97\x8B\x67\x64\r\n"), "A=1\r\n");
    // A settings text of plain characters is stored as one line.
    const std::string stored = EncodeSettingsFile(FormatSettingsText(Settings()));
    EXPECT_EQ(stored.find_first_of("\r\n"), stored.size() - 2);

    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    EXPECT_EQ(DecodeSettingsFile(EncodeSettingsFile(everyByte)), everyByte);
    EXPECT_EQ(DecodeSettingsFile(EncodeSettingsFile("")), "");
}

}  // namespace
}  // namespace tolvane
