/*
 * Checks ScanFolders, which walks the semicolon-separated locations of a FolderScanCriteria and
 * reports each folder entered and each matching file through FolderScanHooks callbacks. Each test
 * builds a tree under a fresh TempFolder, runs the scan through the Scan helper and compares the
 * ordered lists the hooks collected. Criteria are brace lists of mask, locations, a subfolder flag
 * and a size limit, in that position order. The cases cover mask matching, splitting and
 * deduplicating locations, the size limit, visit order, hidden entries, links, cancelling and
 * missing locations.
 */
#include "sources/FolderScan.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/TempFolder.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteTestFile;

// What one scan reported: the folders entered and the files found, in order.
struct ScanLog {
    // Folder paths as passed to folderEntered; the expectations show each one ending in a slash,
    // for example Root() + "one/".
    std::vector<std::string> folders;
    std::vector<std::string> files;
    // The return value of ScanFolders. The tests expect false after a cancel, and true when the
    // scan runs to its end even if some location was missing.
    bool completed = false;
};

// Runs one scan with hooks that only record what they are given. No cancelRequested hook is set
// here.
ScanLog Scan(const FolderScanCriteria& criteria) {
    ScanLog log;
    FolderScanHooks hooks;
    // The lambdas capture log by reference; log is local to this function and outlives the
    // ScanFolders call that invokes them.
    hooks.folderEntered = [&log](const std::string& folder) { log.folders.push_back(folder); };
    hooks.fileFound = [&log](const std::string& path) { log.files.push_back(path); };
    log.completed = ScanFolders(criteria, hooks);
    return log;
}

class FolderScanTest : public ::testing::Test {
  protected:
    // Creates the file (and its folders) under the temporary folder; its absolute path.
    std::string Make(const std::string& relative, const std::string& bytes = "x") {
        const fs::path path = root.Path() / relative;
        fs::create_directories(path.parent_path());
        WriteTestFile(path, bytes);
        return path.string();
    }
    // The temporary folder with a trailing slash, which is the form in which the scan reports
    // paths, so every expected path is built as Root() plus a relative name.
    std::string Root() const { return root.Path().string() + "/"; }

    TempFolder root;
};

// Masks are split at semicolons, with blanks and empty parts dropped, and matching is
// case-sensitive, so b.TXT never matches *.txt. The ? matches exactly one character, so *.htm?
// takes c.html but not d.htm, and f?.log takes f1.log but not f22.log. Files come back in name
// order. An empty mask and a malformed one such as [ match nothing.
TEST_F(FolderScanTest, MasksSelectFilesByName) {
    for (const char* name : {"a.txt", "b.TXT", "c.html", "d.htm", "e.txt.bak", "f1.log", "f22.log"})
        Make(name);
    struct Row {
        const char* mask;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {"*.txt", {"a.txt"}},
        {"*.txt;*.html", {"a.txt", "c.html"}},
        {" *.html ; ;*.txt;", {"a.txt", "c.html"}},
        {"*.htm?", {"c.html"}},
        {"*.htm*", {"c.html", "d.htm"}},
        {"f?.log", {"f1.log"}},
        {"f*.log", {"f1.log", "f22.log"}},
        {"*", {"a.txt", "b.TXT", "c.html", "d.htm", "e.txt.bak", "f1.log", "f22.log"}},
        {"", {}},
        {"[", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask);
        std::vector<std::string> expected;
        for (const std::string& name : row.names)
            expected.push_back(Root() + name);
        // The only location is the temporary folder itself, subfolders are off and the size limit
        // is left empty.
        EXPECT_EQ(Scan({row.mask, Root(), false, {}}).files, expected);
    }
}

// The location string holds a leading blank, an empty part, an all-uppercase spelling of one
// folder and a copy with a trailing slash. The test expects each real folder to be entered once,
// in the order it is first given, and the uppercase spelling to add nothing.
TEST_F(FolderScanTest, LocationsAreSplitTrimmedMadeAbsoluteAndTakenOnce) {
    const std::string one = Make("one/1.txt");
    const std::string two = Make("two/2.txt");
    const std::string oneFolder = Root() + "one";
    std::string shouted = oneFolder;
    for (char& c : shouted)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const ScanLog log =
        Scan({"*.txt",
              " " + oneFolder + " ;" + Root() + "two;;" + shouted + ";" + oneFolder + "/",
              false,
              {}});
    EXPECT_EQ(log.folders, (std::vector<std::string>{Root() + "one/", Root() + "two/"}));
    EXPECT_EQ(log.files, (std::vector<std::string>{one, two}));

    // A relative folder is taken from the working folder.
    const fs::path before = fs::current_path();
    // The working folder is shared by the whole process, so it is restored before any expectation
    // runs and cannot leak into later tests.
    fs::current_path(root.Path());
    const ScanLog relative = Scan({"*.txt", "two", false, {}});
    fs::current_path(before);
    EXPECT_EQ(relative.files, (std::vector<std::string>{two}));
}

// SizeLimitBytes takes the limit in thousands of bytes: 3000 gives 3,000,000, and 10,000,000 gives
// 10,000,000,000, which needs a 64-bit result. A file of exactly the limit is kept and one byte
// more is dropped. An empty fourth field keeps all three files.
TEST_F(FolderScanTest, SizeLimitKeepsAFileOfExactlyTheLimitAndDropsOneByteMore) {
    for (const auto& [name, size] :
         {std::pair{"exact.bin", 3'000'000}, {"over.bin", 3'000'001}, {"small.bin", 10}}) {
        // Sparse files: the size is what counts, no disk is used.
        ASSERT_EQ(::truncate(Make(name, "").c_str(), size), 0);
    }
    EXPECT_EQ(SizeLimitBytes(3000), 3'000'000u);
    EXPECT_EQ(SizeLimitBytes(10'000'000), 10'000'000'000u);
    EXPECT_EQ(Scan({"*.bin", Root(), false, SizeLimitBytes(3000)}).files,
              (std::vector<std::string>{Root() + "exact.bin", Root() + "small.bin"}));
    EXPECT_EQ(Scan({"*.bin", Root(), false, {}}).files.size(), 3u);
}

// The files of each folder come in name order before any subfolder. Subfolders are then walked
// depth first in name order, so m and m/deep come before z whatever order they were created in.
TEST_F(FolderScanTest, OwnFilesComeFirstThenSubfoldersDepthFirstInNameOrder) {
    for (const char* name : {"b.txt", "a.txt", "z/1.txt", "m/2.txt", "m/deep/3.txt", "c.txt"})
        Make(name);
    const ScanLog log = Scan({"*.txt", Root(), true, {}});
    EXPECT_EQ(log.files, (std::vector<std::string>{Root() + "a.txt", Root() + "b.txt",
                                                   Root() + "c.txt", Root() + "m/2.txt",
                                                   Root() + "m/deep/3.txt", Root() + "z/1.txt"}));
    EXPECT_EQ(log.folders,
              (std::vector<std::string>{Root(), Root() + "m/", Root() + "m/deep/", Root() + "z/"}));
    EXPECT_TRUE(log.completed);

    const ScanLog flat = Scan({"*.txt", Root(), false, {}});
    EXPECT_EQ(flat.files.size(), 3u) << "without subfolders only the folder's own files";
    EXPECT_EQ(flat.folders, (std::vector<std::string>{Root()}));
}

TEST_F(FolderScanTest, HiddenFilesAreNeverAddedButHiddenFoldersAreEntered) {
    Make(".hidden.txt");
    Make("shown.txt");
    Make(".git/inside.txt");
    Make(".git/.deeper.txt");
    EXPECT_EQ(Scan({"*", Root(), true, {}}).files,
              (std::vector<std::string>{Root() + "shown.txt", Root() + ".git/inside.txt"}));
    EXPECT_EQ(Scan({"*.txt", Root(), false, {}}).files,
              (std::vector<std::string>{Root() + "shown.txt"}));
}

// The loop link points back at the root, and following it would make the scan endless, so only the
// root is expected to be entered. link.txt points at a real file and is reported under its own
// name. The dangling link and the named pipe are not regular files and are left out.
TEST_F(FolderScanTest, LinksToFoldersAreNotFollowedSoALoopEnds) {
    Make("f.txt");
    fs::create_directory_symlink(root.Path(), root.Path() / "loop");
    fs::create_symlink(root.Path() / "f.txt", root.Path() / "link.txt");
    fs::create_symlink(root.Path() / "gone.txt", root.Path() / "dangling.txt");
    ASSERT_EQ(::mkfifo((root.Path() / "pipe.txt").c_str(), 0600), 0);
    const ScanLog log = Scan({"*", Root(), true, {}});
    EXPECT_EQ(log.files, (std::vector<std::string>{Root() + "f.txt", Root() + "link.txt"}))
        << "a link to a file is a file; a dangling link and a pipe are none";
    EXPECT_EQ(log.folders, (std::vector<std::string>{Root()}));
}

// cancelRequested is asked before each entry and answers yes once a file has been recorded. The
// scan therefore stops after a.txt, sub is never entered, and ScanFolders returns false.
TEST_F(FolderScanTest, CancelStopsTheScanBeforeTheNextEntry) {
    for (const char* name : {"a.txt", "b.txt", "sub/c.txt"})
        Make(name);
    ScanLog log;
    int questions = 0;
    FolderScanHooks hooks;
    hooks.fileFound = [&log](const std::string& path) { log.files.push_back(path); };
    hooks.cancelRequested = [&] {
        ++questions;
        return !log.files.empty();
    };
    EXPECT_FALSE(ScanFolders({"*.txt", Root(), true, {}}, hooks));
    EXPECT_EQ(log.files, (std::vector<std::string>{Root() + "a.txt"}));
    EXPECT_EQ(questions, 3) << "asked before the folder, before a.txt and before b.txt";
}

// A location that does not exist, and one that names a file rather than a folder, add nothing and
// do not stop the scan, which still reports completion. An empty location string enters no folder
// at all.
TEST_F(FolderScanTest, MissingOrUnreadableLocationAddsNothing) {
    Make("a.txt");
    const ScanLog log = Scan({"*.txt", Root() + "missing;" + Root() + "a.txt;;", true, {}});
    EXPECT_TRUE(log.files.empty());
    EXPECT_TRUE(log.completed);
    EXPECT_TRUE(Scan({"*.txt", "", true, {}}).folders.empty());
}

}  // namespace
}  // namespace tolvane
