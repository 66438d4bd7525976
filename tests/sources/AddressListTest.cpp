/*
 * Checks LoadAddressList and SaveAddressList on files in a temporary folder made for each test.
 * Loading splits lines on CR LF, LF or CR and keeps a trimmed line only when it starts with
 * "http:" or "https:" in any letter case. It reports NoValidLink when no line qualifies and
 * Unreadable when the file cannot be read. Saving writes the lines unchanged, each ended by CR LF,
 * with owner-only permissions. Whether saving succeeds or fails, it leaves no temporary file
 * behind.
 */
#include "sources/AddressList.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

class AddressListTest : public ::testing::Test {
  protected:
    AddressListTest() { fs::create_directories(folder_); }
    // Removes the folder with everything in it, so tests never see each other's files.
    ~AddressListTest() override { fs::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder_ / name;
        // Binary mode writes the bytes exactly, with no newline translation.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    Lines FolderEntries() const {
        Lines names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted before they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The process id and the test name make the folder unique across concurrent test processes and
    // across tests.
    fs::path folder_ = fs::temp_directory_path() /
                       ("tolvane-list-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(AddressListTest, LoadKeepsTrimmedWebAddressesInFileOrder) {
    struct Row {
        const char* name;
        const char* bytes;
        AddressListLoad outcome;
        Lines lines;
    };
    // Rows give a file's bytes with the expected outcome and lines. They show that "http:" alone
    // is enough (as in "http:c"), that leading tabs and spaces are trimmed, that ftp, www and
    // mailto lines are dropped, and that a scheme after other text, or one missing its colon, does
    // not count.
    const Row rows[] = {
        {"scheme in capitals survives trimmed with its case",
         "  HTTP://Example.test/A  \r\n",
         AddressListLoad::Loaded,
         {"HTTP://Example.test/A"}},
        {"https lines are kept too",
         "Https://secure.test/\n",
         AddressListLoad::Loaded,
         {"Https://secure.test/"}},
        {"CR LF, LF and CR all end a line; other lines are dropped",
         "ftp://x.test/\r\n\thttp://a.test/\rwww.b.test\n\nhttp:c\r\nmailto:d@e.test",
         AddressListLoad::Loaded,
         {"http://a.test/", "http:c"}},
        {"the scheme must be at the start",
         "see http://a.test/\n",
         AddressListLoad::NoValidLink,
         {}},
        {"http without its colon is no address",
         "httpx://a.test/\nhttps//b.test\n",
         AddressListLoad::NoValidLink,
         {}},
        {"an empty file has no valid link", "", AddressListLoad::NoValidLink, {}},
    };
    int file = 0;
    for (const Row& row : rows) {
        const LoadedAddressList loaded =
            LoadAddressList(Write("list" + std::to_string(file++) + ".txt", row.bytes));
        EXPECT_EQ(loaded.outcome, row.outcome) << row.name;
        EXPECT_EQ(loaded.lines, row.lines) << row.name;
    }
    // The message text is compared word for word.
    EXPECT_EQ(std::string(kNoValidLinkMessage), "No valid link found!");
}

TEST_F(AddressListTest, FileThatCannotBeReadLeavesTheListAlone) {
    // A missing file and a folder with the file's name are both reported as Unreadable.
    EXPECT_EQ(LoadAddressList((folder_ / "missing.txt").string()).outcome,
              AddressListLoad::Unreadable);
    fs::create_directory(folder_ / "folder.txt");
    EXPECT_EQ(LoadAddressList((folder_ / "folder.txt").string()).outcome,
              AddressListLoad::Unreadable);
}

TEST_F(AddressListTest, SaveWritesTheLinesUnchangedWithCrLfAndOnlyTheOwnerMayReadThem) {
    // An older, longer file with 0644 permissions is in place, so the save must both replace all
    // of its content and tighten its mode.
    const std::string path = Write("list.txt", "an older and much longer list\r\n\r\n\r\n");
    ::chmod(path.c_str(), 0644);
    // Lines that are not addresses, or that have spaces at their ends, are still written exactly
    // as given; only loading filters lines.
    const Lines lines = {"http://a.test/ x", "", " not an address\t", "HTTP://B.TEST/"};
    const SavedAddressList saved = SaveAddressList(path, lines);
    ASSERT_TRUE(saved.saved) << saved.failure;
    EXPECT_EQ(Read(path), "http://a.test/ x\r\n\r\n not an address\t\r\nHTTP://B.TEST/\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(FolderEntries(), (Lines{"list.txt"})) << "no temporary file is left";

    const LoadedAddressList loaded = LoadAddressList(path);
    // Reloading keeps just the two address lines, and " x" stays on the first one because trimming
    // only touches the ends of a line.
    EXPECT_EQ(loaded.lines, (Lines{"http://a.test/ x", "HTTP://B.TEST/"}));
}

TEST_F(AddressListTest, SaveThatCannotWriteSaysWhyAndLeavesNothingBehind) {
    const std::string intoMissingFolder = (folder_ / "no such folder" / "list.txt").string();
    SavedAddressList saved = SaveAddressList(intoMissingFolder, {"http://a.test/"});
    EXPECT_FALSE(saved.saved);
    // The failure message names the path it could not write.
    EXPECT_NE(saved.failure.find(intoMissingFolder), std::string::npos) << saved.failure;

    // A folder that already has content takes the target's name, so the save cannot replace it.
    fs::create_directory(folder_ / "taken.txt");
    Write("taken.txt/inside", "kept");
    saved = SaveAddressList((folder_ / "taken.txt").string(), {"http://a.test/"});
    EXPECT_FALSE(saved.saved);
    EXPECT_FALSE(saved.failure.empty());
    EXPECT_EQ(FolderEntries(), (Lines{"taken.txt"})) << "the temporary file is removed";
    // The failed save leaves the folder's own content untouched.
    EXPECT_EQ(Read((folder_ / "taken.txt" / "inside").string()), "kept");
}

}  // namespace
}  // namespace tolvane
