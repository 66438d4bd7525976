#include "storage/DataFolders.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace tolvane {
namespace {

using testing::ModeOf;
using testing::TempFolder;
using testing::WriteTestFile;

TEST(DataFolderFor, FollowsXdgDataHomeThenHome) {
    struct Row {
        const char* xdgDataHome;
        const char* home;
        std::string folder;
    };
    const Row rows[] = {
        {"/data", "/home/u", "/data/Tolvane/"},
        {"/data/", "/home/u", "/data/Tolvane/"},
        {nullptr, "/home/u", "/home/u/.local/share/Tolvane/"},
        {"", "/home/u", "/home/u/.local/share/Tolvane/"},
        {"relative/data", "/home/u", "/home/u/.local/share/Tolvane/"},
        {nullptr, nullptr, "Tolvane/"},
        {nullptr, "", "Tolvane/"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DataFolderFor(row.xdgDataHome, row.home).string(), row.folder)
            << (row.xdgDataHome ? row.xdgDataHome : "(unset)");
    }
}

TEST(ProgramFolderFor, InstalledProgramReadsItsSharedFolder) {
    TempFolder root;
    const auto& r = root.Path();
    std::filesystem::create_directories(r / "usr/bin");
    std::filesystem::create_directories(r / "usr/share/tolvane");
    std::filesystem::create_directories(r / "opt/bin");
    std::filesystem::create_directories(r / "build/src/app");
    std::filesystem::create_directories(r / "odd/bin");
    WriteTestFile(r / "odd/share", "a file, not a folder");
    struct Row {
        std::filesystem::path executable;
        std::filesystem::path folder;
    };
    const Row rows[] = {
        {r / "usr/bin/tolvane", r / "usr/share/tolvane/"},
        {r / "opt/bin/tolvane", r / "opt/bin/"},
        {r / "build/src/app/tolvane", r / "build/src/app/"},
        {r / "odd/bin/tolvane", r / "odd/bin/"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ProgramFolderFor(row.executable), row.folder) << row.executable;
}

TEST(LocateDataFolders, ThisProcessRunsFromTheBuildTree) {
    const DataFolders folders = LocateDataFolders();
    EXPECT_TRUE(std::filesystem::exists(folders.programFolder / "storage_tests"))
        << folders.programFolder;
    EXPECT_EQ(folders.autoSaveFolder, folders.dataFolder / "autosave/");
}

TEST(CreateDataFolders, MakesMissingFoldersPrivateAndLeavesOthersAlone) {
    TempFolder root;
    std::filesystem::create_directory(root.Path() / "existing");
    std::filesystem::permissions(root.Path() / "existing", std::filesystem::perms(0755));
    DataFolders folders;
    folders.dataFolder = root.Path() / "existing/new/share/Tolvane/";
    folders.autoSaveFolder = folders.dataFolder / "autosave/";
    EXPECT_FALSE(CreateDataFolders(folders).has_value());
    for (const char* made : {"existing/new", "existing/new/share", "existing/new/share/Tolvane",
                             "existing/new/share/Tolvane/autosave"}) {
        EXPECT_TRUE(std::filesystem::is_directory(root.Path() / made)) << made;
        EXPECT_EQ(ModeOf(root.Path() / made), 0700u) << made;
    }
    EXPECT_EQ(ModeOf(root.Path() / "existing"), 0755u);
    // A second start finds everything in place.
    EXPECT_FALSE(CreateDataFolders(folders).has_value());
}

TEST(CreateDataFolders, FileInThePlaceOfAFolderIsAnError) {
    TempFolder root;
    WriteTestFile(root.Path() / "share", "x");
    DataFolders folders;
    folders.dataFolder = root.Path() / "share/Tolvane/";
    folders.autoSaveFolder = folders.dataFolder / "autosave/";
    const auto error = CreateDataFolders(folders);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->target, (root.Path() / "share").string());
}

}  // namespace
}  // namespace tolvane
