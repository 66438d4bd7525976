/*
 * Tests FileContent reading a file's bytes, ScannableContent cutting content at the first zero
 * byte, and ScanFileForEmails passing a file's text through an EmailHarvester. The scan helper
 * gives the harvester the default email filters, the built-in TLD list, an empty found list and a
 * sink that records each reported address. It also checks that the file path was written into the
 * page context.
 */
#include "sources/FileContent.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "analysis/BuiltinLists.h"
#include "analysis/EmailHarvester.h"
#include "sources/FileScan.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Writes the given bytes to a new file in the temp folder and removes the file when destroyed; the
// process id and a counter kept by the class give each file its own name.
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

TEST(FileContent, ReadsBytesUnchangedAndEmptyWhenUnreadable) {
    // A zero byte, CR LF and 0xFF must all survive the read; the length 6 keeps the zero byte
    // inside the string.
    std::string bytes("a\0b\r\n\xFF", 6);
    TempFile file(bytes);
    EXPECT_EQ(FileContent(file.Path()).View(), bytes);
    // A missing path, a folder and an empty file all read as an empty view.
    EXPECT_EQ(FileContent("/nonexistent/tolvane").View(), "");
    EXPECT_EQ(FileContent(fs::temp_directory_path().string()).View(), "");
    TempFile empty("");
    EXPECT_EQ(FileContent(empty.Path()).View(), "");
}

TEST(ScannableContent, BinaryOptionCutsAtFirstZeroByte) {
    // With the binary option the content ends before the first zero byte; without it all six
    // bytes, zeros included, are kept.
    std::string content("ab\0cd\0", 6);
    EXPECT_EQ(ScannableContent(content, true), "ab");
    EXPECT_EQ(ScannableContent(content, false), content);
    EXPECT_EQ(ScannableContent("no zero", true), "no zero");
}

// Filter options that always hand back the default email filter settings.
class StaticFilters : public EmailFilterOptions {
  public:
    const EmailFilterSettings& CurrentEmailFilters() const override { return settings_; }

  private:
    EmailFilterSettings settings_ = DefaultEmailFilters();
};

// A sink that keeps only the email of each result row, in the order the rows are reported.
class Collect : public ResultSink {
  public:
    void AddResultRow(ResultRow row) override { emails.push_back(row.email); }
    std::vector<std::string> emails;
};

std::vector<std::string> ScanBytes(const std::string& bytes, bool skipBinary) {
    TempFile file(bytes);
    StaticFilters filters;
    SortedStringList tlds = MakeTldList();
    SortedStringList found;
    Collect sink;
    PageContext context;
    EmailHarvester harvester(filters, tlds, found, sink, context);
    EXPECT_TRUE(ScanFileForEmails(file.Path(), skipBinary, context, harvester));
    EXPECT_EQ(context.location, file.Path());
    return sink.emails;
}

TEST(ScanFileForEmails, BinaryOptionDecidesWhetherTextAfterZeroBytesCounts) {
    const char raw[] = "GIF89a\0\x01zz a@b.com\0c@d.org";
    std::string binary(raw, sizeof raw - 1);
    // With skipBinary the scan stops at the zero byte right after "GIF89a", so neither address is
    // seen.
    EXPECT_TRUE(ScanBytes(binary, true).empty());
    EXPECT_EQ(ScanBytes(binary, false), (std::vector<std::string>{"a@b.com", "c@d.org"}));
    // An address glued to zero bytes on both sides is still one address.
    EXPECT_EQ(ScanBytes(std::string("\0x@y.com\0", 9), false),
              (std::vector<std::string>{"x@y.com"}));
}

TEST(ScanFileForEmails, SixteenBitTextYieldsNothingEitherWay) {
    // Each character is followed by a zero byte, as in 16-bit text; the expected empty result
    // shows that these zero bytes break every address.
    std::string wide;
    for (char c : std::string("mail a@b.com")) {
        wide += c;
        wide += '\0';
    }
    EXPECT_TRUE(ScanBytes(wide, true).empty());
    EXPECT_TRUE(ScanBytes(wide, false).empty());
}

TEST(ScanFileForEmails, MissingFileIsReportedAsMissing) {
    StaticFilters filters;
    SortedStringList tlds = MakeTldList();
    SortedStringList found;
    Collect sink;
    PageContext context;
    EmailHarvester harvester(filters, tlds, found, sink, context);
    // A missing file makes the scan return false and report no address.
    EXPECT_FALSE(ScanFileForEmails("/nonexistent/file.txt", true, context, harvester));
    EXPECT_TRUE(sink.emails.empty());
}

}  // namespace
}  // namespace tolvane
