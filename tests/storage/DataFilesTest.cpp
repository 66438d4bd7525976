#include "storage/DataFiles.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace tolvane {
namespace {

using namespace std::string_literals;
using testing::ModeOf;
using testing::ReadTestFile;
using testing::TempFolder;
using testing::WriteTestFile;

DataFiles DefaultLists() {
    DataFiles files;
    files.filters = {"abuse\r\nadmin", ".mil\r\n.gov", "", "facebook.com"};
    return files;
}

TEST(FilterFieldText, EveryLineBreakBecomesCrLf) {
    struct Row {
        std::string_view bytes;
        std::string_view text;
    };
    const Row rows[] = {
        {"a\nb", "a\r\nb"},     {"a\rb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},   {"a\n\nb\n", "a\r\n\r\nb\r\n"},
        {"a\n\r", "a\r\n\r\n"}, {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FilterFieldText(row.bytes), row.text) << row.bytes;
    EXPECT_EQ(FilterEntries("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(FilterFieldTextOf({"a", "", "b"}), "a\r\n\r\nb");
}

TEST(LoadDataFiles, MissingFilesLeaveTheListsAsTheyAre) {
    TempFolder folder;
    DataFiles files = DefaultLists();
    files.recentAddresses = {"http://kept/"};
    EXPECT_TRUE(LoadDataFiles(folder.Path(), files).empty());
    EXPECT_EQ(files.recentAddresses, (std::vector<std::string>{"http://kept/"}));
    EXPECT_EQ(files.filters.userNameExclusions, "abuse\r\nadmin");
    EXPECT_EQ(files.filters.siteExclusions, "facebook.com");
}

TEST(LoadDataFiles, FilesThatExistReplaceTheirLists) {
    TempFolder folder;
    WriteTestFile(folder.Path() / "recent.dat",
                  "http://a/\r\nhttp://b/\rhttp://c/\n\nhttp://d/\0http://e/\r\n"s);
    WriteTestFile(folder.Path() / "userfilter.dat", "spam\nnoreply\n");
    WriteTestFile(folder.Path() / "domainfilter.dat", "");
    WriteTestFile(folder.Path() / "domainfilter2.dat", "example.org");
    DataFiles files = DefaultLists();
    EXPECT_TRUE(LoadDataFiles(folder.Path(), files).empty());
    EXPECT_EQ(files.recentAddresses,
              (std::vector<std::string>{"http://a/", "http://b/", "http://c/", "", "http://d/"}));
    EXPECT_EQ(files.filters.userNameExclusions, "spam\r\nnoreply\r\n");
    EXPECT_EQ(files.filters.domainExclusions, "") << "an empty file empties its list";
    EXPECT_EQ(files.filters.domainInclusions, "example.org");
    EXPECT_EQ(files.filters.siteExclusions, "facebook.com") << "no file, no change";
}

TEST(LoadDataFiles, UnreadableFileKeepsItsListAndIsReported) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "sitefilter.dat");
    WriteTestFile(folder.Path() / "userfilter.dat", "spam");
    DataFiles files = DefaultLists();
    const StorageErrors errors = LoadDataFiles(folder.Path(), files);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].target.find("sitefilter.dat"), std::string::npos);
    EXPECT_EQ(files.filters.siteExclusions, "facebook.com");
    EXPECT_EQ(files.filters.userNameExclusions, "spam");
}

TEST(LoadDataFiles, PipesAndEndlessDevicesAreRefusedAtOnceAndKeepTheirLists) {
    TempFolder folder;
    ASSERT_TRUE(testing::MakeFifo(folder.Path() / "recent.dat"));
    std::filesystem::create_symlink("/dev/zero", folder.Path() / "userfilter.dat");
    std::filesystem::create_symlink("/dev/urandom", folder.Path() / "domainfilter.dat");
    DataFiles files = DefaultLists();
    files.recentAddresses = {"http://kept.test/"};
    const StorageErrors errors = LoadDataFiles(folder.Path(), files);
    ASSERT_EQ(errors.size(), 3u);
    for (const StorageError& error : errors)
        EXPECT_EQ(error.reason, "not a regular file") << error.target;
    EXPECT_EQ(files.recentAddresses, std::vector<std::string>{"http://kept.test/"});
    EXPECT_EQ(files.filters.userNameExclusions, "abuse\r\nadmin");
    EXPECT_EQ(files.filters.domainExclusions, ".mil\r\n.gov");
}

TEST(SaveDataFiles, WritesTenNewestAddressesAndTheFieldsExactly) {
    TempFolder folder;
    DataFiles files;
    for (int i = 11; i >= 1; --i)
        files.recentAddresses.push_back("http://site" + std::to_string(i) + "/");
    files.filters = {"abuse\nadmin", "", "a\r\n\r\n", "x\r\ny"};
    EXPECT_TRUE(SaveDataFiles(folder.Path(), files, RecentAddressesFile::Write).empty());

    std::string recent;
    for (int i = 11; i >= 2; --i)
        recent += "http://site" + std::to_string(i) + "/\r\n";
    EXPECT_EQ(ReadTestFile(folder.Path() / "recent.dat"), recent);
    EXPECT_EQ(ReadTestFile(folder.Path() / "userfilter.dat"), "abuse\r\nadmin");
    EXPECT_EQ(ReadTestFile(folder.Path() / "domainfilter.dat"), "");
    EXPECT_EQ(ReadTestFile(folder.Path() / "domainfilter2.dat"), "a\r\n\r\n");
    EXPECT_EQ(ReadTestFile(folder.Path() / "sitefilter.dat"), "x\r\ny");
    for (const char* name : {"recent.dat", "userfilter.dat", "domainfilter.dat",
                             "domainfilter2.dat", "sitefilter.dat"}) {
        EXPECT_EQ(ModeOf(folder.Path() / name), 0600u) << name;
    }

    // What was written reads back as it was (the recent list cut to ten).
    DataFiles read;
    EXPECT_TRUE(LoadDataFiles(folder.Path(), read).empty());
    EXPECT_EQ(read.recentAddresses.size(), 10u);
    EXPECT_EQ(read.recentAddresses.front(), "http://site11/");
    EXPECT_EQ(read.filters.userNameExclusions, "abuse\r\nadmin");
    EXPECT_EQ(read.filters.domainInclusions, "a\r\n\r\n");
}

TEST(SaveDataFiles, RecentAddressesAreWrittenWithoutTheirPasswords) {
    TempFolder folder;
    DataFiles files;
    files.recentAddresses = {"http://bob:secret@site.org/", "https://:pw@site.org:8443/a",
                             "site.org/mail@x:y", "http://ann@site.org/"};
    EXPECT_TRUE(SaveDataFiles(folder.Path(), files, RecentAddressesFile::Write).empty());
    EXPECT_EQ(ReadTestFile(folder.Path() / "recent.dat"),
              "http://bob@site.org/\r\nhttps://@site.org:8443/a\r\nsite.org/mail@x:y\r\n"
              "http://ann@site.org/\r\n");
}

TEST(SaveDataFiles, RecentAddressesAreNotWrittenWhenSkipped) {
    TempFolder folder;
    DataFiles files;
    files.recentAddresses = {"http://new/"};
    EXPECT_TRUE(SaveDataFiles(folder.Path(), files, RecentAddressesFile::Skip).empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "recent.dat"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "sitefilter.dat"));
}

TEST(ForgetRecentAddresses, DeletesTheFileAndMissingIsFine) {
    TempFolder folder;
    WriteTestFile(folder.Path() / "recent.dat", "http://a/\r\n");
    EXPECT_FALSE(ForgetRecentAddresses(folder.Path()).has_value());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "recent.dat"));
    EXPECT_FALSE(ForgetRecentAddresses(folder.Path()).has_value());
}

}  // namespace
}  // namespace tolvane
