#include "storage/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "TempFolder.h"

namespace tolvane {
namespace {

using testing::ModeOf;
using testing::ReadTestFile;
using testing::TempFolder;
using testing::WriteTestFile;

std::size_t EntriesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

TEST(WriteFileAtomically, ReplacesTheFileWithAPrivateOneHoldingTheBytes) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "list.dat";
    struct Row {
        std::string_view bytes;
        bool existedBefore;
    };
    const Row rows[] = {{"first\r\n", false}, {std::string_view("a\0b", 3), true}, {"", true}};
    for (const Row& row : rows) {
        if (row.existedBefore) std::filesystem::permissions(path, std::filesystem::perms(0644));
        EXPECT_FALSE(WriteFileAtomically(path, row.bytes).has_value());
        EXPECT_EQ(ReadTestFile(path), row.bytes);
        EXPECT_EQ(ModeOf(path), 0600u);
        EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "no temporary file is left";
    }
}

TEST(WriteFileAtomically, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "optset.dat";
    WriteTestFile(path, "old");
    // A file size limit makes the write fail part way, as a full disk would.
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto error = WriteFileAtomically(path, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &before, nullptr);

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->target, path.string());
    EXPECT_FALSE(error->reason.empty());
    EXPECT_EQ(ReadTestFile(path), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST(WriteFileAtomically, MissingFolderOrAFolderInTheWayIsAnError) {
    TempFolder folder;
    EXPECT_TRUE(WriteFileAtomically(folder.Path() / "no-such-folder" / "a.dat", "x").has_value());
    std::filesystem::create_directory(folder.Path() / "taken");
    EXPECT_TRUE(WriteFileAtomically(folder.Path() / "taken", "x").has_value());
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "taken"));
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST(ReadWholeFile, TellsMissingFromUnreadable) {
    TempFolder folder;
    WriteTestFile(folder.Path() / "a.dat", std::string_view("x\0y\r\n", 5));
    WholeFileRead read = ReadWholeFile(folder.Path() / "a.dat");
    EXPECT_EQ(read.bytes, std::string("x\0y\r\n", 5));
    EXPECT_FALSE(read.error.has_value());

    read = ReadWholeFile(folder.Path() / "missing.dat");
    EXPECT_FALSE(read.bytes.has_value());
    EXPECT_FALSE(read.error.has_value());

    read = ReadWholeFile(folder.Path());
    EXPECT_FALSE(read.bytes.has_value());
    ASSERT_TRUE(read.error.has_value());
    EXPECT_EQ(read.error->target, folder.Path().string());
}

}  // namespace
}  // namespace tolvane
