/*
 * Tests the line readers: SplitLines on text in memory, ReadLinesFile on a whole file, and
 * ForEachFileLine, which streams a file and hands each line to a callback with its number, its
 * kept text and its whole length. The streamed lines are checked against SplitLines on the same
 * texts, so the two must split alike.
 */
#include "storage/TextLines.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace tolvane {
namespace {

using testing::MakeFifo;
using testing::TempFolder;
using testing::WriteTestFile;

// CR LF, a lone CR and a lone LF each end one line, and a break at the very end adds no empty line
// after it: "a\n\r" gives "a" at the LF and an empty line at the CR, and "\n" gives a single empty
// line.
TEST(SplitLines, SplitsAtEveryKindOfLineBreak) {
    struct Row {
        const char* text;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\n\r", {"a", ""}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SplitLines(row.text), row.lines) << row.text;
}

TEST(ReadLinesFile, MissingFileOrAFolderGivesNothing) {
    // A missing file gives no lines and an empty failure, while a folder gives a failure text, so
    // a caller can tell an absent file from an unreadable one.
    const LinesFile missing = ReadLinesFile("/nonexistent/tolvane/list.txt");
    EXPECT_FALSE(missing.lines.has_value());
    EXPECT_EQ(missing.failure, "");
    const LinesFile folder = ReadLinesFile(TOLVANE_TEST_DATA_DIR);
    EXPECT_FALSE(folder.lines.has_value());
    EXPECT_EQ(folder.failure, "Is a directory");
}

// The lines ForEachFileLine hands over, each as its text and, when cut, its whole length.
std::vector<std::string> StreamedLines(const std::string& path, std::size_t longestLine,
                                       FileReadOutcome* outcome = nullptr) {
    std::vector<std::string> lines;
    std::uint64_t expectedNumber = 1;
    const FileReadOutcome read = ForEachFileLine(path, longestLine, [&](const StreamedLine& line) {
        EXPECT_EQ(line.number, expectedNumber++);
        std::string shown(line.text);
        // A cut line shows as its kept text, "+" and its whole length, so 300 kept bytes of a
        // 20000000-byte line read as 300 x's followed by "+20000000".
        if (line.length != line.text.size()) shown += "+" + std::to_string(line.length);
        lines.push_back(shown);
    });
    if (outcome != nullptr) *outcome = read;
    return lines;
}

TEST(ForEachFileLine, GivesTheLinesSplitLinesGivesAcrossChunkEnds) {
    TempFolder folder;
    const std::string path = (folder.Path() / "list.txt").string();
    // A CR LF and a lone CR placed on the boundaries of the reader's 256 KiB chunks.
    const std::size_t chunk = 256 * 1024;
    // The CR of the CR LF is the last byte of the first chunk and its LF the first byte of the
    // second; the chunk - 2 c's then end the second chunk exactly, so the lone CR is the first
    // byte of the third.
    std::string longText =
        std::string(chunk - 1, 'a') + "\r\nb" + std::string(chunk - 2, 'c') + "\rd\n\ne";
    const std::string texts[] = {"",       "a",  "a\r\nb\rc\nd", "a\r\n",
                                 "a\n\nb", "\n", "a\n\r",        longText};
    for (const std::string& text : texts) {
        WriteTestFile(path, text);
        FileReadOutcome outcome;
        EXPECT_EQ(StreamedLines(path, 1 << 20, &outcome), SplitLines(text)) << text.size();
        EXPECT_TRUE(outcome.read);
    }
}

TEST(ForEachFileLine, KeepsOnlyTheStartOfALineLongerThanAllowed) {
    TempFolder folder;
    const std::string path = (folder.Path() / "list.txt").string();
    const std::string huge(20'000'000, 'x');
    WriteTestFile(path, "http://a/\n" + huge + "\r\nhttp://b/");
    const std::vector<std::string> lines = StreamedLines(path, 300);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "http://a/");
    EXPECT_EQ(lines[1], std::string(300, 'x') + "+20000000");
    EXPECT_EQ(lines[2], "http://b/");
}

// A read of either would hang the test: the pipe has no writer and /dev/zero, reached here through
// a link, never ends, so both readers must refuse them with no lines.
TEST(ForEachFileLine, RefusesPipesAndDevicesWithoutWaiting) {
    TempFolder folder;
    ASSERT_TRUE(MakeFifo(folder.Path() / "pipe"));
    std::filesystem::create_symlink("/dev/zero", folder.Path() / "zero");
    for (const char* name : {"pipe", "zero"}) {
        FileReadOutcome outcome;
        EXPECT_TRUE(StreamedLines((folder.Path() / name).string(), 100, &outcome).empty());
        EXPECT_FALSE(outcome.read) << name;
        EXPECT_EQ(outcome.failure, "not a regular file") << name;
        const LinesFile whole = ReadLinesFile((folder.Path() / name).string());
        EXPECT_FALSE(whole.lines.has_value()) << name;
        EXPECT_EQ(whole.failure, "not a regular file") << name;
    }
}

}  // namespace
}  // namespace tolvane
