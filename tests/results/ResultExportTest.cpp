/*
 * Checks that ExportResults writes a result list to a file in each of four formats, byte for byte
 * and in the list's current order, and that it sets the list's saved flag only when the file was
 * written. Every case runs in its own TempFolder, so the folder listing shows whether any other
 * file was left beside the target. A failed export must name the path in its error, keep the
 * folder's old content and leave the list unsaved.
 */
#include "results/ResultExport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "results/ResultList.h"
#include "storage/TempFolder.h"

namespace tolvane {
namespace {

using testing::NamesIn;
using testing::ReadTestFile;
using testing::TempFolder;
using testing::WriteTestFile;

namespace fs = std::filesystem;

// Three rows that reach the escaping rules: a plain row; one whose texts start with '-' and '=' or
// hold a comma, a tab and quotes; and one with an empty title, a file path and a CRLF inside the
// caption.
void AddFixtureRows(ResultList& results) {
    results.AddResultRow({"info@site.org", "Our Team", "http://site.org/", ""});
    results.AddResultRow(
        {"-sales@site.org", "=cmd|' /C calc'!A0", "http://site.org/a,b", "Write\tto \"us\""});
    results.AddResultRow({"bo@site.org", "", "/home/u/notes.txt", "line\r\nbreak"});
}

struct ExportCase {
    ResultExport format;
    const char* name;
    std::string bytes;
};

TEST(ExportResults, WritesEachFormatExactly) {
    // Every line ends in CRLF. The CSV form has five fields, the fifth empty here because no
    // domain status is set. It quotes a field holding a space, comma, quote or line break, doubles
    // the quotes inside, and puts an apostrophe before a text starting with '-' or '='. The
    // tab-separated form has four fields, turns each tab, CR and LF inside a text into one space,
    // and neither quotes nor prefixes.
    const ExportCase cases[] = {
        {ResultExport::EmailsLineByLine, "emails line by line",
         "info@site.org\r\n-sales@site.org\r\nbo@site.org\r\n"},
        {ResultExport::EmailsCommaSeparated, "emails comma separated",
         "info@site.org,-sales@site.org,bo@site.org\r\n"},
        {ResultExport::ExcelCsv, "csv",
         "info@site.org,\"Our Team\",http://site.org/,,\r\n"
         "'-sales@site.org,\"'=cmd|' /C calc'!A0\",\"http://site.org/a,b\","
         "\"Write\tto \"\"us\"\"\",\r\n"
         "bo@site.org,,/home/u/notes.txt,\"line\r\nbreak\",\r\n"},
        {ResultExport::LineByLine, "line by line",
         "info@site.org\tOur Team\thttp://site.org/\t\r\n"
         "-sales@site.org\t=cmd|' /C calc'!A0\thttp://site.org/a,b\tWrite to \"us\"\r\n"
         "bo@site.org\t\t/home/u/notes.txt\tline  break\r\n"},
    };
    for (const ExportCase& c : cases) {
        TempFolder folder;
        const fs::path file = folder.Path() / "results.txt";
        ResultList results;
        AddFixtureRows(results);
        const FileWriteResult written = ExportResults(results, c.format, file);
        ASSERT_TRUE(written.written) << c.name << ": " << written.error;
        EXPECT_EQ(ReadTestFile(file), c.bytes) << c.name;
        // Masking with perms::all keeps only the nine read, write and execute bits, so the check
        // is that the owner alone may read and write the file.
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << c.name;
        // A single name shows that the export left no second file behind.
        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"results.txt"}) << c.name;
        EXPECT_TRUE(results.ResultsSaved()) << c.name;
    }
}

TEST(ExportResults, AnEmptyListGivesAnEmptyFileInEveryFormat) {
    for (ResultExport format : {ResultExport::EmailsLineByLine, ResultExport::EmailsCommaSeparated,
                                ResultExport::ExcelCsv, ResultExport::LineByLine}) {
        TempFolder folder;
        const fs::path file = folder.Path() / "empty.txt";
        // Old content shows that the export truncates an existing file. An empty list writes zero
        // bytes, not even a lone CRLF in the comma-separated form.
        WriteTestFile(file, "old content");
        ResultList results;
        ASSERT_TRUE(ExportResults(results, format, file).written);
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(ReadTestFile(file), "") << static_cast<int>(format);
    }
}

TEST(ExportResults, FollowsTheListsCurrentOrder) {
    ResultList results;
    AddFixtureRows(results);
    results.SortResults(ResultColumn::PageLocation);
    EXPECT_EQ(ResultExportText(results, ResultExport::EmailsLineByLine),
              "bo@site.org\r\ninfo@site.org\r\n-sales@site.org\r\n");
}

TEST(ExportResults, AFailedExportSaysWhyAndLeavesTheOldFileAndTheUnsavedRows) {
    TempFolder folder;
    // Two ways to fail: a parent folder that does not exist, and a folder already standing at the
    // target path with a file inside it.
    const fs::path inMissingFolder = folder.Path() / "missing" / "out.csv";
    const fs::path folderInTheWay = folder.Path() / "taken.csv";
    fs::create_directory(folderInTheWay);
    WriteTestFile(folderInTheWay / "inside.txt", "kept");

    for (const fs::path& file : {inMissingFolder, folderInTheWay}) {
        ResultList results;
        AddFixtureRows(results);
        const FileWriteResult written = ExportResults(results, ResultExport::ExcelCsv, file);
        EXPECT_FALSE(written.written) << file;
        // The error text must contain the target path.
        EXPECT_NE(written.error.find(file.string()), std::string::npos) << written.error;
        EXPECT_FALSE(results.ResultsSaved()) << file;
    }
    // The folder at the target keeps its content, and nothing else was created, not even the
    // missing folder.
    EXPECT_EQ(ReadTestFile(folderInTheWay / "inside.txt"), "kept");
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"taken.csv"});
}

}  // namespace
}  // namespace tolvane
