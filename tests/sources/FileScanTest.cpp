/*
 * Tests ScanFileForEmails and its FileChunkReader, including files that span several read chunks.
 * ScanPath builds an EmailHarvester over the default filters, the built-in TLD list, an empty
 * found set and a collecting sink, then applies the given scan options. It returns whether the
 * path counted as a file, the location left in the page context and the reported addresses.
 * ScanBytes does the same for bytes written to a temporary file and expects the file to exist.
 */
#include "sources/FileScan.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "analysis/email/EmailHarvester.h"
#include "analysis/lists/BuiltinLists.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Writes the bytes to a new file in the temp folder, named from the process id and a counter kept
// by the class, and removes the file when destroyed.
class TempFile {
  public:
    explicit TempFile(const std::string& bytes)
        : path_(fs::temp_directory_path() /
                ("tolvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TempFile() { fs::remove(path_); }
    std::string Path() const { return path_.string(); }

  private:
    static inline int counter_ = 0;
    fs::path path_;
};

class StaticFilters : public EmailFilterOptions {
  public:
    const EmailFilterSettings& CurrentEmailFilters() const override { return settings_; }

  private:
    EmailFilterSettings settings_ = DefaultEmailFilters();
};

class Collect : public ResultSink {
  public:
    void AddResultRow(ResultRow row) override { emails.push_back(row.email); }
    std::vector<std::string> emails;
};

// exists holds the scan's return value, and location holds what the scan left in the page context.
struct ScanOutcome {
    bool exists = false;
    std::string location;
    std::vector<std::string> emails;
};

// Every call builds a new harvester and found set, so nothing found by one call carries over into
// the next.
ScanOutcome ScanPath(const std::string& path, bool skipBinary,
                     const AddressScanOptions& options = {}) {
    StaticFilters filters;
    SortedStringList tlds = MakeTldList();
    FoldedStringSet found;
    Collect sink;
    PageContext context;
    EmailHarvester harvester(filters, tlds, found, sink, context);
    harvester.SetScanOptions(options);
    bool exists = ScanFileForEmails(path, skipBinary, context, harvester);
    return ScanOutcome{exists, context.location, sink.emails};
}

std::vector<std::string> ScanBytes(const std::string& bytes, bool skipBinary,
                                   const AddressScanOptions& options = {}) {
    TempFile file(bytes);
    ScanOutcome outcome = ScanPath(file.Path(), skipBinary, options);
    EXPECT_TRUE(outcome.exists);
    EXPECT_EQ(outcome.location, file.Path());
    return outcome.emails;
}

TEST(ScanFileForEmails, BinaryOptionDecidesWhetherTextAfterZeroBytesCounts) {
    const char raw[] = "GIF89a\0\x01zz a@b.com\0c@d.org";
    std::string binary(raw, sizeof raw - 1);
    EXPECT_TRUE(ScanBytes(binary, true).empty());
    EXPECT_EQ(ScanBytes(binary, false), (std::vector<std::string>{"a@b.com", "c@d.org"}));
    // An address glued to zero bytes on both sides is still one address.
    EXPECT_EQ(ScanBytes(std::string("\0x@y.com\0", 9), false),
              (std::vector<std::string>{"x@y.com"}));
}

TEST(ScanFileForEmails, FindsAddressesAcrossReadChunksAndInLargeFiles) {
    // Addresses straddle the reader's chunk boundaries wherever they fall.
    std::string text;
    std::vector<std::string> expected;
    // Grows the text past three million bytes. The runs of 0 to 36 'x' shift where each address
    // falls relative to chunk ends, and the host number cycles through 97 values.
    for (int i = 0; text.size() < 3'000'000; ++i) {
        std::string address =
            "user" + std::to_string(i) + "@host" + std::to_string(i % 97) + ".com";
        text += std::string(static_cast<std::size_t>(i % 37), 'x') + " " + address + " ";
        expected.push_back(address);
    }
    // A zero byte far past the first chunk still ends the scan when binary files are skipped.
    text += std::string("\0after@zero.com", 15);
    // With skipBinary nothing after the zero byte counts, so only the generated addresses come
    // back, in file order.
    EXPECT_EQ(ScanBytes(text, true), expected);
    expected.push_back("after@zero.com");
    EXPECT_EQ(ScanBytes(text, false), expected);
}

TEST(ScanFileForEmails, FindHiddenFindsHiddenAddressesWhereverTheReadChunksEnd) {
    constexpr std::size_t kChunk = FileChunkReader::kChunkSize;
    // Each hidden form is cut by the end of a chunk: the first chunk ends inside the comment,
    // the second inside the bracketed word, the third inside the character reference.
    const std::string forms[] = {"office<!-- -->@site.org", "anna [at] site [dot] org",
                                 "bo&#64;site.org"};
    // The number of bytes of each form that fall before its chunk ends: 9 of the comment form, 7
    // of the bracket form and 4 of the reference form.
    const std::size_t cuts[] = {9, 7, 4};
    std::string text;
    for (std::size_t i = 0; i < std::size(forms); ++i) {
        // Pads with spaces so that form i starts cuts[i] bytes before chunk i+1 ends, always with
        // a space just before it. For the first form the text is empty, so the padding is kChunk -
        // 9 - 1 bytes plus one space, and the form starts at kChunk - 9.
        text += std::string((i + 1) * kChunk - cuts[i] - text.size() - 1, ' ') + ' ';
        text += forms[i];
    }
    // These checks confirm that each cut falls where intended before any scan runs.
    ASSERT_EQ(text.substr(kChunk - 9, 9), "office<!-");
    ASSERT_EQ(text.substr(2 * kChunk - 7, 7), "anna [a");
    ASSERT_EQ(text.substr(3 * kChunk - 4, 4), "bo&#");
    text += " plain@site.org";
    // Without the hidden-address option only the plain address is found.
    EXPECT_EQ(ScanBytes(text, true), (std::vector<std::string>{"plain@site.org"}));
    // The two readings report as they find, so only the set of rows is fixed.
    std::vector<std::string> found = ScanBytes(text, true, AddressScanOptions{true});
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"anna@site.org", "bo@site.org", "office@site.org",
                                               "plain@site.org"}));
}

TEST(ScanFileForEmails, SixteenBitTextYieldsNothingEitherWay) {
    std::string wide;
    for (char c : std::string("mail a@b.com")) {
        wide += c;
        wide += '\0';
    }
    EXPECT_TRUE(ScanBytes(wide, true).empty());
    EXPECT_TRUE(ScanBytes(wide, false).empty());
}

TEST(ScanFileForEmails, OnlyRegularFilesCountAsFiles) {
    const fs::path pipe =
        fs::temp_directory_path() / ("tolvane-pipe-" + std::to_string(::getpid()));
    // mkfifo returning 0 means the named pipe was made; it has no writer and is removed at the end
    // of the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening the pipe must not wait for a writer.
    for (const std::string& path : {std::string("/nonexistent/file.txt"),
                                    fs::temp_directory_path().string(), pipe.string()}) {
        SCOPED_TRACE(path);
        ScanOutcome outcome = ScanPath(path, true);
        EXPECT_FALSE(outcome.exists);
        EXPECT_TRUE(outcome.emails.empty());
    }
    fs::remove(pipe);
}

TEST(FileChunkReader, GivesTheContentInChunksOfTheBufferAndEndsEmpty) {
    // 15 bytes with a zero byte at index 10.
    TempFile file(std::string("0123456789\0tail", 15));
    FileChunkReader reader;
    // A 4-byte buffer splits the 10 or 15 bytes into several chunks.
    char buffer[4];
    for (const bool skipBinary : {true, false}) {
        // The same reader is opened again for the second pass, so Open must restart it from the
        // beginning.
        ASSERT_TRUE(reader.Open(file.Path(), skipBinary));
        std::string content;
        // Reading stops at the first empty chunk, which marks the end.
        for (std::string_view chunk = reader.Next(buffer); !chunk.empty();
             chunk = reader.Next(buffer)) {
            EXPECT_LE(chunk.size(), sizeof buffer);
            content += chunk;
        }
        // With skipBinary the content stops before the zero byte; otherwise the zero byte and the
        // tail are kept.
        EXPECT_EQ(content,
                  skipBinary ? std::string("0123456789") : std::string("0123456789\0tail", 15));
        EXPECT_TRUE(reader.Next(buffer).empty()) << "ended stays ended";
    }
}

}  // namespace
}  // namespace tolvane
