/*
 * Runs tolvane-cli settings, site and list against a data folder of the test's own, to check how
 * saved settings, options and lists are read. The fixture points XDG_DATA_HOME at a temporary
 * home. Each test writes into that home's Tolvane folder with the storage helpers. It then checks
 * the printed settings, warnings and crawl results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/CliRunner.h"
#include "app/FolderServer.h"
#include "storage/DataFiles.h"
#include "storage/SettingsStore.h"
#include "storage/SettingsText.h"
#include "storage/TempFolder.h"

namespace tolvane {
namespace {

using testing::CliRun;
using testing::FolderServer;
using testing::RunCli;
using testing::TempFolder;
using testing::WriteTestFile;

// A data home of its own for each test: the data folder is its "Tolvane".
class CliSavedSettings : public ::testing::Test {
  protected:
    // The folder has to exist before the child runs, because the tests write optset.dat,
    // options.txt and the lists into it.
    CliSavedSettings() : dataFolder(home.Path() / "Tolvane") {
        std::filesystem::create_directory(dataFolder);
    }
    CliRun Run(const std::string& arguments) {
        // The variable is passed only to the child through RunCli's environment words, so the test
        // process's own data home is never touched.
        return RunCli(arguments, "XDG_DATA_HOME='" + home.Path().string() + "'");
    }
    TempFolder home;
    std::filesystem::path dataFolder;
};

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(CliSavedSettings, SettingsWithoutAFileAreTheDefaults) {
    const CliRun run = Run("settings");
    EXPECT_EQ(run.exitCode, 0);
    // Without optset.dat all 60 default lines are printed. They come in text order of the key, so
    // CheckBox10 follows CheckBox1.
    EXPECT_EQ(LineCount(run.out), 60u);
    EXPECT_TRUE(run.out.starts_with("CheckBox1=0\nCheckBox10=0\nCheckBox11=-1\n")) << run.out;
    for (const char* line : {"\nComboBox4=-1\n", "\nEdit13=80\n", "\nEdit18=*.txt\n",
                             "\nSpinEdit2=10\n", "\nSpinEdit5=10\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    }
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "optset.dat")) << "nothing is written";
}

TEST_F(CliSavedSettings, SettingsAreShownAsTheWindowWouldLoadThem) {
    WriteTestFile(dataFolder / "recent.dat", "http://a/\r\nhttp://b/\r\n");
    Settings saved;
    saved.SetNumber(SettingKey::MaxThreads, 99);
    saved.SetChoice(SettingKey::StartingUrl, 1);
    saved.SetText(SettingKey::UrlMustContain, "a=b");
    saved.SetFlag(SettingKey::AutoSaveOn, true);
    saved.SetNumber(SettingKey::AutoSaveMinutes, 30);
    std::string text = FormatSettingsText(saved);
    // The lengths are those of the replaced text: "Edit13=80" has 9 characters and "CheckBox17=-1"
    // has 13. The lowercase key still shows up as Edit13=3128. The unreadable value gives a
    // warning and CheckBox17=0. If the formatted text lacked either string, find would return npos
    // and replace would throw std::out_of_range.
    text.replace(text.find("Edit13=80"), 9, "edit13=3128");
    text.replace(text.find("CheckBox17=-1"), 13, "CheckBox17=often");
    text += "Edit15=proxy-secret\r\nEdit17=site-secret\r\n";
    WriteTestFile(dataFolder / "optset.dat", EncodeSettingsFile(text));
    WriteTestFile(dataFolder / "options.txt", "ObeyRobots=-1\r\nPerHostRequests=3\r\n");

    const CliRun run = Run("settings");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* line :
         {"\nSpinEdit2=30\n", "\nComboBox4=1\n", "\nEdit10=a=b\n", "\nEdit13=3128\n",
          "\nCheckBox17=0\n", "\nSpinEdit5=10\n", "\nEdit4=Edit4\n", "\nPerHostRequests=3\n",
          "\nObeyRobots=-1\n", "\nRetryBusy=0\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    }
    EXPECT_NE(run.out.find("tolvane-cli: optset.dat: the value 'often' of CheckBox17 stops"),
              std::string::npos);
    // The two keys appended above must not reach the output, neither their names nor their values.
    EXPECT_EQ(run.out.find("secret"), std::string::npos);
    EXPECT_EQ(run.out.find("Edit15"), std::string::npos);
    EXPECT_EQ(run.out.find("Edit17"), std::string::npos);
}

TEST_F(CliSavedSettings, SavedSettingsAndListsSteerTheCrawlUnlessOverridden) {
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
    ASSERT_GT(server.Port(), 0);
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    Settings saved;
    saved.SetChoice(SettingKey::SiteDepth, 1);   // site: depth 0
    saved.SetNumber(SettingKey::MaxThreads, 1);  // one download at a time: rows in queue order
    ASSERT_FALSE(SaveSettingsFile(dataFolder, saved).has_value());
    DataFiles files;
    files.filters.userNameExclusions = "boss";  // in place of the built-in list
    ASSERT_TRUE(SaveDataFiles(dataFolder, files, RecentAddressesFile::Skip).empty());

    CliRun run = Run("site --saved-settings --format lines " + root);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "info@fixture.org\nwebmaster@fixture.org\n");

    // The depth given on the command line wins over the saved depth, but the saved name list still
    // leaves out Boss.
    run = Run("site --saved-settings --depth all --format lines " + root);
    EXPECT_EQ(run.out,
              "info@fixture.org\nwebmaster@fixture.org\ndocs@fixture.org\n"
              "sales@fixture.org\nsupport@fixture.org\nfaq.team@fixture.org\n");

    // Without the option the data folder is not read.
    run = Run("site --depth 0 --format lines " + root);
    // Boss shows up again here, so neither the saved depth nor the saved name list was read.
    EXPECT_EQ(run.out, "Boss@Fixture.org\ninfo@fixture.org\n");

    TempFolder listFolder;
    WriteTestFile(listFolder.Path() / "urls.txt", root + "\n");
    run = Run("list --saved-settings --format lines '" + (listFolder.Path() / "urls.txt").string() +
              "'");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "info@fixture.org\nwebmaster@fixture.org\n");
}

}  // namespace
}  // namespace tolvane
