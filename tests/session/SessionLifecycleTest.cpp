/*
 * Checks OpenSession and CloseSession against a FakeWindow, which keeps its fields as plain
 * members and records the name of each call in order. Data folders sit in a temporary folder, and
 * passwords go to an in-memory credential store. Opening makes the folders and shows the clip,
 * window parts, lists, internal pages and settings, in that order, using files from the program
 * and data folders. Closing writes the recent addresses, filters and settings from the window.
 * Each call returns the storage errors it met; an empty result means all went well.
 */
#include "session/SessionLifecycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/MemoryCredentialStore.h"
#include "storage/SettingsStore.h"
#include "storage/SettingsText.h"
#include "storage/TempFolder.h"

namespace tolvane {
namespace {

using testing::ReadTestFile;
using testing::TempFolder;
using testing::WriteTestFile;

// A window whose fields are plain members; it records the steps in the order they come.
class FakeWindow : public SessionWindow {
  public:
    // The four filter lists are set in member order; the first is the user-name exclusions
    // ("abuse", as later checks show), and the third is empty.
    FakeWindow() { files.filters = {"abuse", ".mil", "", "facebook.com"}; }

    void SetAnimationClip(const std::filesystem::path& path) override {
        steps.push_back("clip");
        clip = path;
    }
    void BuildWindowParts(const DataFolders&) override { steps.push_back("parts"); }
    DataFiles CurrentDataFiles() const override { return files; }
    void ShowDataFiles(const DataFiles& shown) override {
        steps.push_back("lists");
        files = shown;
    }
    void SetInternalPagesVisible(bool visible) override {
        steps.push_back("pages");
        internalPagesVisible = visible;
    }
    void ShowSettings(const Settings& shown) override {
        steps.push_back("settings");
        settings = shown;
    }
    Settings CurrentSettings() const override { return settings; }

    std::vector<std::string> steps;
    // "unset" lets a test tell that SetAnimationClip was called with an empty path.
    std::filesystem::path clip = "unset";
    DataFiles files;
    // Starts as true so that the first-start test shows that opening turns the pages off.
    bool internalPagesVisible = true;
    Settings settings;
};

class WindowLifecycle : public ::testing::Test {
  protected:
    WindowLifecycle() {
        // Only the program folder is made here; the data and autosave folders are left for
        // OpenSession to create.
        folders.programFolder = root.Path() / "program/";
        folders.dataFolder = root.Path() / "data/Tolvane/";
        folders.autoSaveFolder = folders.dataFolder / "autosave/";
        std::filesystem::create_directories(folders.programFolder);
    }
    TempFolder root;
    DataFolders folders;
    MemoryCredentialStore store;
};

TEST_F(WindowLifecycle, FirstStartMakesTheFoldersAndKeepsTheDefaults) {
    FakeWindow window;
    EXPECT_TRUE(OpenSession(folders, window, store).empty());
    EXPECT_EQ(window.steps,
              (std::vector<std::string>{"clip", "parts", "lists", "pages", "settings"}));
    EXPECT_TRUE(std::filesystem::is_directory(folders.autoSaveFolder));
    // Without search.avi in the program folder, the clip is set to an empty path.
    EXPECT_EQ(window.clip, std::filesystem::path());
    EXPECT_FALSE(window.internalPagesVisible);
    EXPECT_TRUE(window.files.recentAddresses.empty());
    EXPECT_EQ(window.files.filters.userNameExclusions, "abuse");
    // With no saved files, every list and setting keeps the window's defaults.
    EXPECT_EQ(window.settings, Settings());
}

TEST_F(WindowLifecycle, ProgramFolderFilesShowTheClipAndTheInternalPages) {
    WriteTestFile(folders.programFolder / "search.avi", "RIFF");
    WriteTestFile(folders.programFolder / "showalltabs.txt", "");
    FakeWindow window;
    OpenSession(folders, window, store);
    EXPECT_EQ(window.clip, folders.programFolder / "search.avi");
    // The showalltabs.txt marker is empty, yet it still turns the internal pages on.
    EXPECT_TRUE(window.internalPagesVisible) << "an empty marker counts";
}

TEST_F(WindowLifecycle, CloseThenStartRestoresListsSettingsAndPasswords) {
    FakeWindow closing;
    OpenSession(folders, closing, store);
    // Eleven addresses are inserted at the front, so site11 comes first; only ten come back after
    // the reopen.
    for (int i = 1; i <= 11; ++i)
        closing.files.recentAddresses.insert(closing.files.recentAddresses.begin(),
                                             "http://site" + std::to_string(i) + "/");
    closing.files.filters.siteExclusions = "example.com\nexample.net";
    closing.settings.SetChoice(SettingKey::StartingUrl, 9);
    closing.settings.SetNumber(SettingKey::TimeoutSeconds, 120);
    closing.settings.SetText(SettingKey::SitePassword, "site secret");
    EXPECT_TRUE(CloseSession(folders, closing, store).empty());

    FakeWindow opening;
    EXPECT_TRUE(OpenSession(folders, opening, store).empty());
    ASSERT_EQ(opening.files.recentAddresses.size(), 10u);
    EXPECT_EQ(opening.files.recentAddresses.front(), "http://site11/");
    // Lines joined with LF come back joined with CR LF.
    EXPECT_EQ(opening.files.filters.siteExclusions, "example.com\r\nexample.net");
    // The default filter list is saved and read back even though it was never edited.
    EXPECT_EQ(opening.files.filters.userNameExclusions, "abuse") << "written though unchanged";
    // The tenth recent address is there to be picked.
    EXPECT_EQ(opening.settings.Choice(SettingKey::StartingUrl), 9);
    EXPECT_EQ(opening.settings.Number(SettingKey::TimeoutSeconds), 120);
    EXPECT_EQ(opening.settings.Text(SettingKey::SitePassword), "site secret");
    // The site password round-trips through the credential store and is not written into
    // optset.dat as plain text.
    EXPECT_EQ(ReadTestFile(folders.dataFolder / "optset.dat").find("site secret"),
              std::string::npos);
}

TEST_F(WindowLifecycle, UncheckedRecentAddressesAreForgottenAtEveryStart) {
    FakeWindow closing;
    OpenSession(folders, closing, store);
    closing.files.recentAddresses = {"http://old/"};
    EXPECT_TRUE(CloseSession(folders, closing, store).empty());
    ASSERT_TRUE(std::filesystem::exists(folders.dataFolder / "recent.dat"));

    // The user unchecks the box: the close writes no recent addresses.
    closing.settings.SetFlag(SettingKey::ShowRecentAddresses, false);
    closing.files.recentAddresses = {"http://new/"};
    EXPECT_TRUE(CloseSession(folders, closing, store).empty());
    // The second close left recent.dat as the first close wrote it.
    EXPECT_EQ(ReadTestFile(folders.dataFolder / "recent.dat"), "http://old/\r\n");

    // The load unchecks it again and deletes the file; the drop-down keeps what it read.
    FakeWindow opening;
    EXPECT_TRUE(OpenSession(folders, opening, store).empty());
    EXPECT_FALSE(opening.settings.Flag(SettingKey::ShowRecentAddresses));
    // The list read before the file was deleted still reaches the drop-down.
    EXPECT_EQ(opening.files.recentAddresses, (std::vector<std::string>{"http://old/"}));
    EXPECT_FALSE(std::filesystem::exists(folders.dataFolder / "recent.dat"));
}

TEST_F(WindowLifecycle, StoppedLoadLeavesTheRecentAddressesWhenTheBoxKeepsItsDefault) {
    std::filesystem::create_directories(folders.dataFolder);
    WriteTestFile(folders.dataFolder / "recent.dat", "http://kept/\r\n");
    // A load stopped before ShowRecentAddresses leaves it checked, so nothing is deleted.
    Settings saved;
    saved.SetFlag(SettingKey::ShowRecentAddresses, false);
    std::string text = FormatSettingsText(saved);
    // "CheckBox1=0" is the saved form of the unchecked box; its 11 characters are replaced with a
    // value that cannot be read, so the load stops there.
    text.replace(text.find("CheckBox1=0"), 11, "CheckBox1=x");
    // EncodeSettingsFile gives the text the form it takes in the settings file on disk.
    WriteTestFile(folders.dataFolder / "optset.dat", EncodeSettingsFile(text));
    FakeWindow window;
    OpenSession(folders, window, store);
    EXPECT_TRUE(window.settings.Flag(SettingKey::ShowRecentAddresses));
    EXPECT_TRUE(std::filesystem::exists(folders.dataFolder / "recent.dat"));
}

TEST_F(WindowLifecycle, FailuresAreReportedAndTheWindowStillOpensAndCloses) {
    // The data folder's place is taken by a file.
    std::filesystem::create_directories(folders.dataFolder.parent_path().parent_path());
    // A plain file named Tolvane takes the data folder's place, so neither the data folder nor
    // anything inside it can be made.
    WriteTestFile(root.Path() / "data/Tolvane", "not a folder");
    FakeWindow window;
    EXPECT_FALSE(OpenSession(folders, window, store).empty());
    // Even after errors, opening goes through every step up to the settings.
    EXPECT_EQ(window.steps.back(), "settings");
    const StorageErrors errors = CloseSession(folders, window, store);
    EXPECT_EQ(errors.size(), 6u) << "recent, four filters, settings";
}

}  // namespace
}  // namespace tolvane
