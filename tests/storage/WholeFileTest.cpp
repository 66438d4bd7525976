/*
 * Tests the file storage: WriteFileAtomically and FileReplacement build new content in a dot-named
 * temporary file beside the target, which takes the target's place only at the commit, and
 * ReadWholeFile reads a file in one piece under a size limit. The tests count the folder's entries
 * afterwards to show no temporary file is left, check that a replaced file is private (mode 0600)
 * and that a failed write keeps the old content. Devices and pipes with a reader are written into
 * rather than replaced, and a link keeps pointing at the file whose content changes.
 */
#include "storage/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "TempFolder.h"

namespace tolvane {
namespace {

using testing::MakeFifo;
using testing::ModeOf;
using testing::ReadTestFile;
using testing::TempFolder;
using testing::WriteTestFile;

// Counts every entry, dot-named ones too, so a leftover temporary file beside the target shows as
// an extra entry.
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
    // The first row creates the file; the second keeps its NUL because the string_view is given an
    // explicit length of 3; the third writes zero bytes, which must still replace the file.
    const Row rows[] = {{"first\r\n", false}, {std::string_view("a\0b", 3), true}, {"", true}};
    for (const Row& row : rows) {
        // Widening the mode to 0644 before each rewrite shows the replacement comes out 0600
        // instead of keeping the old file's mode.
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
    // SIGXFSZ is ignored so that writing past RLIMIT_FSIZE makes the write fail instead of killing
    // the test process; the soft limit of 4096 bytes is far below the 100000 bytes written.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The limit and the signal handler are put back before any ASSERT can leave the test, so a
    // failure here cannot carry the limit into later tests.
    const auto error = WriteFileAtomically(path, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &before, nullptr);

    ASSERT_TRUE(error.has_value());
    // The error names the target path, not the temporary file the bytes went to.
    EXPECT_EQ(error->target, path.string());
    EXPECT_FALSE(error->reason.empty());
    EXPECT_EQ(ReadTestFile(path), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST(WriteFileAtomically, MissingFolderOrAFolderInTheWayIsAnError) {
    TempFolder folder;
    EXPECT_TRUE(WriteFileAtomically(folder.Path() / "no-such-folder" / "a.dat", "x").has_value());
    std::filesystem::create_directory(folder.Path() / "taken");
    // A folder at the target path is an error and stays in place; the single entry counted after
    // is that folder, so the missing-folder case left nothing behind either.
    EXPECT_TRUE(WriteFileAtomically(folder.Path() / "taken", "x").has_value());
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "taken"));
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

// The temporary file beside a file of the longest name a folder entry may have (255 bytes)
// must fit that limit too, and stay in the same folder.
TEST(FileReplacement, AFileNameOfUpTo255BytesHasATemporaryNameThatFits) {
    // Each é is two bytes, so the loop stops at 254 bytes (127 of them) and the "x" added below
    // makes 255.
    std::string accents;
    while (accents.size() + 2 <= 254)
        accents += "\xC3\xA9";  // é
    struct Row {
        const char* what;
        std::string name;
        std::size_t kept;  // the bytes of the name the temporary name keeps
    };
    const Row rows[] = {
        {"one byte", "a", 1},
        {"247 bytes, the longest kept whole", std::string(247, 'b'), 247},
        {"248 bytes", std::string(248, 'c'), 247},
        {"255 bytes", std::string(251, 'd') + ".csv", 247},
        {"255 bytes of two-byte characters and one more, cut between two", accents + "x", 246},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        const std::filesystem::path path = folder.Path() / row.name;
        {
            FileReplacement file(path);
            ASSERT_FALSE(file.Failure().has_value()) << file.Failure()->reason;
            EXPECT_TRUE(file.Append("rows\r\n"));
            // The temporary file, the one entry of the folder before the commit.
            const std::vector<std::string> names = testing::NamesIn(folder.Path());
            ASSERT_EQ(names.size(), 1u);
            const std::string& temporary = names[0];
            EXPECT_LE(temporary.size(), 255u);
            // The temporary name is "." then up to 247 bytes of the name then 7 more bytes, 1 +
            // 247 + 7 = 255 at most; substr drops the dot and those last 7 to recover the kept
            // part.
            ASSERT_GT(temporary.size(), 8u);
            EXPECT_EQ(temporary[0], '.');
            const std::string kept = temporary.substr(1, temporary.size() - 8);
            EXPECT_TRUE(row.name.starts_with(kept)) << temporary;
            // For the accented name, 247 bytes would end on the first byte of an é, so only 246
            // are kept.
            EXPECT_EQ(kept.size(), row.kept);
            EXPECT_FALSE(file.Commit().has_value());
        }
        EXPECT_EQ(ReadTestFile(path), "rows\r\n");
        EXPECT_EQ(EntriesIn(folder.Path()), 1u);
        // A second replacement over the same long name must work once the first has been committed
        // and its temporary file is gone.
        EXPECT_FALSE(WriteFileAtomically(path, "again").has_value());
        EXPECT_EQ(ReadTestFile(path), "again");
    }
}

TEST(FileReplacement, PiecesReplaceTheFileOnlyAtTheCommit) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "export.csv";
    WriteTestFile(path, "old");
    {
        FileReplacement file(path);
        EXPECT_TRUE(file.Append("first,"));
        EXPECT_TRUE(file.Append("second\r\n"));
        EXPECT_EQ(ReadTestFile(path), "old") << "nothing changes before the commit";
        // Two entries while writing: the old file and the temporary one.
        EXPECT_EQ(EntriesIn(folder.Path()), 2u);
        EXPECT_FALSE(file.Commit().has_value());
    }
    EXPECT_EQ(ReadTestFile(path), "first,second\r\n");
    // The file WriteTestFile made with the default mode is 0600 after the commit.
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
    {
        FileReplacement file(path);
        EXPECT_TRUE(file.Append("never committed"));
    }
    EXPECT_EQ(ReadTestFile(path), "first,second\r\n");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "the temporary file goes with the object";
    // A replacement whose folder is missing records its failure at construction; after that Append
    // returns false and Commit returns an error instead of writing anywhere.
    FileReplacement missing(folder.Path() / "no-such-folder" / "a.csv");
    ASSERT_TRUE(missing.Failure().has_value());
    EXPECT_EQ(missing.Failure()->target, (folder.Path() / "no-such-folder" / "a.csv").string());
    EXPECT_FALSE(missing.Append("x"));
    EXPECT_TRUE(missing.Commit().has_value());
}

TEST(ReadWholeFile, TellsMissingFromUnreadable) {
    TempFolder folder;
    WriteTestFile(folder.Path() / "a.dat", std::string_view("x\0y\r\n", 5));
    WholeFileRead read = ReadWholeFile(folder.Path() / "a.dat");
    EXPECT_EQ(read.bytes, std::string("x\0y\r\n", 5));
    EXPECT_FALSE(read.error.has_value());

    // A missing file is no bytes and no error, unlike the folder below, which gives an error
    // naming it.
    read = ReadWholeFile(folder.Path() / "missing.dat");
    EXPECT_FALSE(read.bytes.has_value());
    EXPECT_FALSE(read.error.has_value());

    read = ReadWholeFile(folder.Path());
    EXPECT_FALSE(read.bytes.has_value());
    ASSERT_TRUE(read.error.has_value());
    EXPECT_EQ(read.error->target, folder.Path().string());
}

// Opens the pipe for writing once a reader would be waiting on it, so that a reader that waits
// for a writer is let go (with nothing read) instead of hanging the test.
class PipeWriterLater {
  public:
    // The thread waits 500 ms, then opens the pipe write-only without blocking; that open fails
    // while no reader has the pipe open, and when a reader is waiting it succeeds and the close at
    // once ends the reader's wait with nothing to read.
    explicit PipeWriterLater(std::filesystem::path path)
        : thread_([path = std::move(path)] {
              std::this_thread::sleep_for(std::chrono::milliseconds(500));
              const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) ::close(fd);
          }) {}
    // Joining here keeps the test from ending before the thread does, so a test using this object
    // lasts at least 500 ms.
    ~PipeWriterLater() { thread_.join(); }

  private:
    std::thread thread_;
};

TEST(ReadWholeFile, RefusesWhatIsNoRegularFileAndFilesOverTheLimit) {
    TempFolder folder;
    ASSERT_TRUE(MakeFifo(folder.Path() / "pipe"));
    std::filesystem::create_symlink("/dev/zero", folder.Path() / "zero");
    std::filesystem::create_symlink("/dev/urandom", folder.Path() / "random");
    { std::ofstream sparse(folder.Path() / "large"); }
    // Extending the empty file to kLargestDataFile + 1 bytes writes none of them, so the
    // over-limit case needs no large write.
    std::filesystem::resize_file(folder.Path() / "large", kLargestDataFile + 1);
    WriteTestFile(folder.Path() / "small", "12345");
    struct Row {
        const char* name;
        std::uint64_t limit;
        const char* reason;
    };
    const Row rows[] = {
        {"pipe", kLargestDataFile, "not a regular file"},
        {"zero", kLargestDataFile, "not a regular file"},
        {"random", kLargestDataFile, "not a regular file"},
        {"large", kLargestDataFile, "larger than 16 MiB"},
        {"small", 4, "larger than 4 bytes"},
    };
    // Made before the reads so its thread is running while the pipe row is tried, and joined only
    // when the test ends.
    PipeWriterLater release(folder.Path() / "pipe");
    for (const Row& row : rows) {
        const WholeFileRead read = ReadWholeFile(folder.Path() / row.name, row.limit);
        EXPECT_FALSE(read.bytes.has_value()) << row.name;
        ASSERT_TRUE(read.error.has_value()) << row.name;
        EXPECT_EQ(read.error->target, (folder.Path() / row.name).string());
        EXPECT_EQ(read.error->reason, row.reason) << row.name;
    }
    // The 5-byte file is refused with a limit of 4 but read with a limit of 5: a file exactly as
    // large as the limit is allowed.
    EXPECT_EQ(ReadWholeFile(folder.Path() / "small", 5).bytes, "12345");
}

bool IsCharacterDevice(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

TEST(WriteFileAtomically, WritesIntoADeviceOrAReadPipeAndNeverReplacesThem) {
    TempFolder folder;
    const std::filesystem::path null = folder.Path() / "null";
    std::filesystem::create_symlink("/dev/null", null);
    // Writing through a link to /dev/null succeeds and leaves the link a link: a device is written
    // into, never swapped for a regular file.
    EXPECT_FALSE(WriteFileAtomically(null, "rows\r\n").has_value());
    EXPECT_TRUE(std::filesystem::is_symlink(null));
    EXPECT_TRUE(IsCharacterDevice("/dev/null"));

    const std::filesystem::path pipe = folder.Path() / "pipe";
    ASSERT_TRUE(MakeFifo(pipe));
    const std::optional<StorageError> unread = WriteFileAtomically(pipe, "x");
    ASSERT_TRUE(unread.has_value()) << "a pipe no program reads would block the write";
    EXPECT_EQ(unread->reason, "no program reads from it");

    // The reader is opened without blocking so the test does not wait for a writer; with it open,
    // the write goes through the pipe.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(WriteFileAtomically(pipe, "through the pipe").has_value());
    char got[64] = {};
    // All 16 bytes of "through the pipe" arrive; got starts zeroed, so it ends in a NUL for
    // std::string.
    EXPECT_EQ(::read(reader, got, sizeof got), 16);
    EXPECT_EQ(std::string(got), "through the pipe");
    ::close(reader);
    EXPECT_EQ(std::filesystem::status(pipe).type(), std::filesystem::file_type::fifo);
    // The two entries are the link to /dev/null and the pipe.
    EXPECT_EQ(EntriesIn(folder.Path()), 2u) << "no temporary file is left";
}

TEST(WriteFileAtomically, LinkToAFileHasItsFileReplacedAndStaysALink) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "real");
    WriteTestFile(folder.Path() / "real" / "results.csv", "old");
    const std::filesystem::path link = folder.Path() / "link.csv";
    std::filesystem::create_symlink(folder.Path() / "real" / "results.csv", link);
    // The file the link points to gets the new content, the link itself stays a link, and nothing
    // else is left in the real folder.
    EXPECT_FALSE(WriteFileAtomically(link, "new").has_value());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadTestFile(folder.Path() / "real" / "results.csv"), "new");
    EXPECT_EQ(EntriesIn(folder.Path() / "real"), 1u);
}

}  // namespace
}  // namespace tolvane
