#include "storage/SettingsStore.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "storage/MemoryCredentialStore.h"
#include "storage/SettingsText.h"

namespace tolvane {
namespace {

using testing::ModeOf;
using testing::ReadTestFile;
using testing::TempFolder;
using testing::WriteTestFile;

// A store that answers nothing and keeps nothing.
class SilentStore : public CredentialStore {
  public:
    std::optional<std::string> Load(std::string_view) override { return std::nullopt; }
    bool Save(std::string_view, std::string_view) override { return false; }
    bool Forget(std::string_view) override { return false; }
};

TEST(LoadSettings, MissingFileGivesTheDefaults) {
    TempFolder folder;
    MemoryCredentialStore store;
    const SettingsLoad load = LoadSettings(folder.Path(), 0, store);
    EXPECT_FALSE(load.fileFound);
    EXPECT_FALSE(load.error.has_value());
    EXPECT_FALSE(load.stoppedAt.has_value());
    EXPECT_EQ(load.settings, Settings());
}

TEST(SaveSettings, RoundTripKeepsThePasswordsInTheStoreAndOutOfTheFile) {
    TempFolder folder;
    MemoryCredentialStore store;
    Settings saved;
    saved.SetNumber(SettingKey::MaxThreads, 25);
    saved.SetText(SettingKey::ProxyHost, "proxy.example");
    saved.SetText(SettingKey::ProxyPassword, "proxy-pass");
    saved.SetText(SettingKey::SitePassword, "site-pass");
    EXPECT_TRUE(SaveSettings(folder.Path(), saved, store).empty());

    const std::filesystem::path file = folder.Path() / "optset.dat";
    EXPECT_EQ(ModeOf(file), 0600u);
    const std::string bytes = ReadTestFile(file);
    const std::string text = DecodeSettingsFile(bytes);
    EXPECT_EQ(text, FormatSettingsText(saved));
    for (const std::string& place : {bytes, text}) {
        EXPECT_EQ(place.find("pass"), std::string::npos);
        EXPECT_EQ(place.find("Edit15"), std::string::npos);
        EXPECT_EQ(place.find("Edit17"), std::string::npos);
    }
    EXPECT_EQ(store.Load("Edit15"), "proxy-pass");
    EXPECT_EQ(store.Load("Edit17"), "site-pass");

    const SettingsLoad load = LoadSettings(folder.Path(), 0, store);
    EXPECT_TRUE(load.fileFound);
    EXPECT_EQ(load.settings, saved);

    // Without the store the file alone gives empty passwords.
    const SettingsLoad fileOnly = LoadSettingsFile(folder.Path(), 0);
    EXPECT_EQ(fileOnly.settings.Text(SettingKey::ProxyPassword), "");
    EXPECT_EQ(fileOnly.settings.Number(SettingKey::MaxThreads), 25);
}

// The window's "Proxy:" may hold "socks5h://bob:secret@host": the file gets the host and the
// user name, the credential store the password, and the next start uses the same credentials.
TEST(SaveSettings, APasswordInTheProxyAddressGoesToTheStoreNotTheFile) {
    TempFolder folder;
    MemoryCredentialStore store;
    Settings saved;
    saved.SetFlag(SettingKey::UseProxy, true);
    saved.SetText(SettingKey::ProxyHost, "socks5h://bob:s%40cret@127.0.0.1");
    saved.SetText(SettingKey::ProxyPassword, "older");
    EXPECT_TRUE(SaveSettings(folder.Path(), saved, store).empty());
    const std::string optset = DecodeSettingsFile(ReadTestFile(folder.Path() / "optset.dat"));
    EXPECT_NE(optset.find("\r\nEdit12=socks5h://127.0.0.1\r\n"), std::string::npos);
    EXPECT_NE(optset.find("\r\nEdit14=bob\r\n"), std::string::npos);
    EXPECT_EQ(optset.find("cret"), std::string::npos);
    EXPECT_EQ(ReadTestFile(folder.Path() / "options.txt").find("cret"), std::string::npos);
    EXPECT_EQ(store.Load("Edit15"), "s@cret");
    const SettingsLoad load = LoadSettings(folder.Path(), 0, store);
    EXPECT_EQ(load.settings.Text(SettingKey::ProxyHost), "socks5h://127.0.0.1");
    EXPECT_EQ(load.settings.Text(SettingKey::ProxyUsername), "bob");
    EXPECT_EQ(load.settings.Text(SettingKey::ProxyPassword), "s@cret");
}

TEST(SaveSettings, EmptyPasswordIsRemovedFromTheStore) {
    TempFolder folder;
    MemoryCredentialStore store;
    store.Save("Edit17", "old");
    Settings settings;
    EXPECT_TRUE(SaveSettings(folder.Path(), settings, store).empty());
    EXPECT_FALSE(store.Load("Edit17").has_value());
    EXPECT_EQ(LoadSettings(folder.Path(), 0, store).settings.Text(SettingKey::SitePassword), "");
}

TEST(SaveSettings, StoreThatDoesNotAnswerStillGetsTheFileWritten) {
    TempFolder folder;
    SilentStore store;
    Settings settings;
    settings.SetText(SettingKey::ProxyPassword, "secret");
    const StorageErrors errors = SaveSettings(folder.Path(), settings, store);
    ASSERT_EQ(errors.size(), 2u) << "one per password";
    EXPECT_NE(errors[0].Message().find("Edit15"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "optset.dat"));
    EXPECT_EQ(LoadSettings(folder.Path(), 0, store).settings.Text(SettingKey::ProxyPassword), "");
}

TEST(LoadSettings, FileThatCannotBeReadGivesTheDefaultsAndTheReason) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "optset.dat");
    MemoryCredentialStore store;
    store.Save("Edit15", "kept");
    const SettingsLoad load = LoadSettings(folder.Path(), 0, store);
    ASSERT_TRUE(load.error.has_value());
    EXPECT_NE(load.error->target.find("optset.dat"), std::string::npos);
    EXPECT_EQ(load.settings.Text(SettingKey::ProxyPassword), "kept");
    EXPECT_EQ(load.settings.Number(SettingKey::MaxThreads), 10);
}

TEST(LoadSettings, APipeOrADeviceInPlaceOfTheFileGivesTheDefaultsAtOnce) {
    for (const char* device : {"", "/dev/zero"}) {
        TempFolder folder;
        const std::filesystem::path file = folder.Path() / "optset.dat";
        if (*device == '\0') {
            ASSERT_TRUE(testing::MakeFifo(file));
        } else {
            std::filesystem::create_symlink(device, file);
        }
        MemoryCredentialStore store;
        const SettingsLoad load = LoadSettings(folder.Path(), 0, store);
        ASSERT_TRUE(load.error.has_value()) << device;
        EXPECT_EQ(load.error->reason, "not a regular file");
        EXPECT_EQ(load.settings.Number(SettingKey::MaxThreads), 10);
    }
}

// optset.dat as version 1.12 wrote it, every setting away from its default: each setting is read
// and written under the settings file's key (Edit10, ComboBox2, ...), whatever our name for it.
TEST(SettingsFile, AFileOfVersion1_12LoadsEverySettingAndIsWrittenBackByteForByte) {
    struct Row {
        SettingKey key;
        std::string_view fileKey;
        std::string_view value;
    };
    const Row rows[] = {
        {SettingKey::UrlMustContain, "Edit10", "shop;store"},
        {SettingKey::UrlMustNotContain, "Edit11", "login"},
        {SettingKey::UrlMustContainAll, "CheckBox4", "-1"},
        {SettingKey::UrlMustNotContainAll, "CheckBox5", "-1"},
        {SettingKey::SiteDepth, "ComboBox2", "3"},
        {SettingKey::ProcessExternalLinks, "CheckBox7", "-1"},
        {SettingKey::ExternalDepth, "ComboBox5", "2"},
        {SettingKey::StartingUrl, "ComboBox4", "-1"},
        {SettingKey::AllWords, "Edit1", "red green"},
        {SettingKey::ExactPhrase, "Edit2", "blue sky"},
        {SettingKey::WithoutWords, "Edit3", "fish"},
        {SettingKey::AnyWords, "Edit5", "cat dog"},
        {SettingKey::ResultsFromSite, "Edit8", "example.org"},
        {SettingKey::EngineChoice, "ComboBox6", "1"},
        {SettingKey::ResultPageCount, "ComboBox8", "2"},
        {SettingKey::KeywordsDepth, "ComboBox7", "1"},
        {SettingKey::KeywordsUseUrlFilter, "CheckBox9", "-1"},
        {SettingKey::ListDepth, "ComboBox3", "0"},
        {SettingKey::ListUseUrlFilter, "CheckBox10", "-1"},
        {SettingKey::IncludeSubfolders, "CheckBox12", "-1"},
        {SettingKey::FolderLocation, "Edit9", "/home/anna/mail"},
        {SettingKey::FileMask, "Edit18", "*.htm;*.txt"},
        {SettingKey::SkipLargeFiles, "CheckBox13", "0"},
        {SettingKey::FileSizeLimitKb, "SpinEdit4", "4500"},
        {SettingKey::SkipBinaryFiles, "CheckBox14", "0"},
        {SettingKey::LinkLengthLimitOn, "CheckBox1", "-1"},
        {SettingKey::LinkLengthLimit, "SpinEdit3", "512"},
        {SettingKey::ExcludeUserNames, "CheckBox2", "0"},
        {SettingKey::ExcludeDomains, "CheckBox3", "0"},
        {SettingKey::RequireDomains, "CheckBox15", "-1"},
        {SettingKey::ShowRecentAddresses, "CheckBox8", "0"},
        {SettingKey::OnNewSearchClear, "RadioButton1", "0"},
        {SettingKey::OnNewSearchAppend, "RadioButton2", "-1"},
        {SettingKey::OnNewSearchAsk, "RadioButton3", "0"},
        {SettingKey::SiteFilterOn, "CheckBox11", "0"},
        {SettingKey::ContentAllWords, "Edit19", "contact"},
        {SettingKey::ContentAnyWords, "Edit20", "mail email"},
        {SettingKey::ContentExactPhrase, "Edit21", "write to us"},
        {SettingKey::ContentFilterOn, "CheckBox16", "-1"},
        {SettingKey::TimeoutSeconds, "SpinEdit1", "45"},
        {SettingKey::MaxThreads, "SpinEdit2", "25"},
        {SettingKey::BrowserIdentity, "ComboBox1", "3"},
        {SettingKey::UseProxy, "CheckBox6", "-1"},
        {SettingKey::ProxyHost, "Edit12", "proxy.example.net"},
        {SettingKey::ProxyPort, "Edit13", "3128"},
        {SettingKey::ProxyUsername, "Edit14", "anna"},
        {SettingKey::SiteUsername, "Edit16", "member"},
        {SettingKey::AutoSaveOn, "CheckBox17", "-1"},
        {SettingKey::AutoSaveMinutes, "SpinEdit5", "15"},
        {SettingKey::KeywordQueryText, "Edit4", "q=red+green"},
    };
    // Every setting of "optset.dat" but the two passwords; the settings added since are not in
    // a file of that version.
    static_assert(std::size(rows) == kSettingCount - 12);
    const std::string fixture =
        ReadTestFile(std::string(TOLVANE_TEST_DATA_DIR) + "/settings/optset-1.12.dat");
    ASSERT_FALSE(fixture.empty());
    TempFolder folder;
    WriteTestFile(folder.Path() / "optset.dat", fixture);
    const SettingsLoad load = LoadSettingsFile(folder.Path(), 3);
    ASSERT_TRUE(load.fileFound);
    EXPECT_FALSE(load.error.has_value());
    EXPECT_FALSE(load.stoppedAt.has_value());
    for (const Row& row : rows) {
        EXPECT_EQ(Setting(row.key).key, row.fileKey);
        EXPECT_EQ(load.settings.ValueText(row.key), row.value) << row.fileKey;
    }

    for (std::size_t i = 0; i < kSettingCount; ++i) {
        const SettingDefinition& added = kSettingsTable[i];
        if (added.file != SettingFile::Added) continue;
        EXPECT_EQ(load.settings.ValueText(added.id), Settings().ValueText(added.id)) << added.key;
    }

    TempFolder written;
    ASSERT_FALSE(SaveSettingsFile(written.Path(), load.settings).has_value());
    EXPECT_EQ(ReadTestFile(written.Path() / "optset.dat"), fixture);
}

TEST(SaveSettingsFile, SettingsAddedSinceLiveInTheirOwnFileAndOptsetKeepsItsKeys) {
    TempFolder folder;
    Settings settings;
    settings.SetFlag(SettingKey::FindHiddenAddresses, true);
    settings.SetNumber(SettingKey::MaxThreads, 7);
    ASSERT_FALSE(SaveSettingsFile(folder.Path(), settings).has_value());
    EXPECT_EQ(ReadTestFile(folder.Path() / "optset.dat"),
              EncodeSettingsFile(FormatSettingsText(settings)));
    EXPECT_EQ(
        DecodeSettingsFile(ReadTestFile(folder.Path() / "optset.dat")).find("FindHiddenAddresses"),
        std::string::npos);
    EXPECT_EQ(ReadTestFile(folder.Path() / "options.txt"),
              "CaseSensitivePaths=0\r\nCheckMailDomains=0\r\nFindHiddenAddresses=-1\r\n"
              "FindInternationalAddresses=0\r\nHostDelayMs=0\r\nObeyRobots=0\r\nPerHostRequests="
              "0\r\nReadSitemaps=0\r\n"
              "RetryBusy=0\r\nSkipJunkAddresses=0\r\n");

    const SettingsLoad load = LoadSettingsFile(folder.Path(), 0);
    EXPECT_EQ(load.settings, settings);

    // A file written before some settings were added gives the ones it has; the others keep
    // their defaults.
    WriteTestFile(folder.Path() / "options.txt", "FindHiddenAddresses=-1\r\nRetryBusy=-1\r\n");
    const SettingsLoad older = LoadSettingsFile(folder.Path(), 0);
    EXPECT_FALSE(older.stoppedAt.has_value());
    EXPECT_TRUE(older.settings.Flag(SettingKey::FindHiddenAddresses));
    EXPECT_TRUE(older.settings.Flag(SettingKey::RetryBusy));
    EXPECT_FALSE(older.settings.Flag(SettingKey::CheckMailDomains));
    EXPECT_EQ(older.settings.Number(SettingKey::PerHostRequests), 0);

    // A bad value in the new file leaves optset.dat's settings as they were read.
    WriteTestFile(folder.Path() / "options.txt", "CheckMailDomains=maybe\r\n");
    const SettingsLoad broken = LoadSettingsFile(folder.Path(), 0);
    EXPECT_EQ(broken.settings.Number(SettingKey::MaxThreads), 7);
    EXPECT_FALSE(broken.stoppedAt.has_value());
    EXPECT_FALSE(broken.settings.Flag(SettingKey::FindHiddenAddresses));
}

TEST(LoadSettings, StoppedLoadIsReportedWithItsValue) {
    TempFolder folder;
    Settings saved;
    saved.SetNumber(SettingKey::MaxThreads, 99);
    saved.SetFlag(SettingKey::AutoSaveOn, true);
    saved.SetNumber(SettingKey::AutoSaveMinutes, 30);
    std::string text = FormatSettingsText(saved);
    text.replace(text.find("CheckBox17=-1"), 13, "CheckBox17=yes");
    WriteTestFile(folder.Path() / "optset.dat", EncodeSettingsFile(text));
    const SettingsLoad load = LoadSettingsFile(folder.Path(), 0);
    EXPECT_EQ(load.stoppedAt, SettingKey::AutoSaveOn);
    EXPECT_EQ(load.stoppedValue, "yes");
    EXPECT_EQ(load.settings.Number(SettingKey::MaxThreads), 30) << "clamped";
    EXPECT_FALSE(load.settings.Flag(SettingKey::AutoSaveOn));
    EXPECT_EQ(load.settings.Number(SettingKey::AutoSaveMinutes), 10);
}

}  // namespace
}  // namespace tolvane
