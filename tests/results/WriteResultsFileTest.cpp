/*
 * Checks that WriteResultsFile writes bytes to a path as a file only its owner can read and write,
 * and replaces an older file completely. On any failure it must report the path and the system's
 * reason, keep the old file as it was, and leave no other file in the folder. A disk that fills up
 * during a write is reproduced by lowering the process's file-size limit with FileSizeLimit for
 * one call.
 */
#include "results/WriteResultsFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>

#include "storage/TempFolder.h"

namespace tolvane {
namespace {

using testing::NamesIn;
using testing::ReadTestFile;
using testing::TempFolder;
using testing::WriteTestFile;

namespace fs = std::filesystem;

fs::perms PermissionsOf(const fs::path& file) {
    // Masking with perms::all keeps only the nine permission bits.
    return fs::status(file).permissions() & fs::perms::all;
}

TEST(WriteResultsFile, WritesTheBytesIntoAFileOnlyTheUserCanReadAndLeavesNothingElse) {
    TempFolder folder;
    const fs::path file = folder.Path() / "new.csv";
    // One MiB with a zero byte inside and a newline at the end, so text-mode handling or a cut at
    // the zero byte would show in the comparison.
    std::string content(1 << 20, 'x');
    content[10] = '\0';
    content.back() = '\n';
    const FileWriteResult written = WriteResultsFile(file, content);
    ASSERT_TRUE(written.written) << written.error;
    EXPECT_TRUE(written.error.empty());
    EXPECT_EQ(ReadTestFile(file), content);
    EXPECT_EQ(PermissionsOf(file), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"new.csv"});
}

TEST(WriteResultsFile, ReplacesAnOlderFile) {
    TempFolder folder;
    const fs::path file = folder.Path() / "old.csv";
    WriteTestFile(file, "a much longer old content\r\n");
    // The old file is longer and readable by group and others, so the checks show that both the
    // leftover tail and the wider permissions are gone.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    ASSERT_TRUE(WriteResultsFile(file, "new\r\n").written);
    EXPECT_EQ(ReadTestFile(file), "new\r\n");
    EXPECT_EQ(PermissionsOf(file), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"old.csv"});
}

// A disk that fills up in the middle: the file-size limit makes write() fail after 4 KiB.
class FileSizeLimit {
  public:
    // Only the soft limit is lowered. SIGXFSZ is ignored, so going past the limit makes write()
    // fail with EFBIG instead of ending the process. Active() reports whether the new limit took
    // effect.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        // Restores the limit and the signal handler saved by the constructor.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, savedHandler_);
    }
    bool Active() const { return active_; }

  private:
    rlimit saved_{};
    sighandler_t savedHandler_ = SIG_DFL;
    bool active_ = false;
};

TEST(WriteResultsFile, AFailedWriteKeepsTheOldFileAndRemovesTheTemporaryOne) {
    TempFolder folder;
    const fs::path file = folder.Path() / "kept.csv";
    const std::string old = "old row,,,,\r\n";
    WriteTestFile(file, old);
    const fs::path taken = folder.Path() / "taken";
    fs::create_directory(taken);

    struct Case {
        const char* name;
        fs::path target;
        rlim_t sizeLimit;  // 0: none
        const char* reason;
    };
    // The first case targets the existing file itself, so its old content must survive a
    // replacement that fails part way. The last target ends in a separator and so has no file
    // name.
    const Case cases[] = {
        {"disk full while writing", file, 4096, "File too large"},
        {"a folder where the file should go", taken, 0, "Is a directory"},
        {"a missing folder", folder.Path() / "gone" / "x.csv", 0, "No such file or directory"},
        {"no file name", folder.Path() / "", 0, "names no file"},
    };
    for (const Case& c : cases) {
        FileWriteResult written;
        {
            // The optional confines the limit to this block, so it is lifted before the file is
            // read back and before the next case.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit != 0) {
                limit.emplace(c.sizeLimit);
                ASSERT_TRUE(limit->Active()) << c.name;
            }
            // 64 KiB is far past the 4096-byte limit.
            written = WriteResultsFile(c.target, std::string(64 * 1024, 'n'));
        }
        EXPECT_FALSE(written.written) << c.name;
        EXPECT_NE(written.error.find(c.target.string()), std::string::npos) << written.error;
        EXPECT_NE(written.error.find(c.reason), std::string::npos) << written.error;
        EXPECT_EQ(ReadTestFile(file), old) << c.name;
        // Only the two entries made above remain: no temporary file, and nothing created for the
        // missing folder.
        EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"kept.csv", "taken"}))
            << c.name;
    }
}

}  // namespace
}  // namespace tolvane
