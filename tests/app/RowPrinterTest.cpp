/*
 * Tests how RowPrinter writes one result row. For a terminal, control bytes in CSV and
 * tab-separated rows become question marks, while a file gets them unchanged. JSON lines come out
 * the same both ways, and CSV output equals ResultCsvLine.
 */
#include "app/RowPrinter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "results/ResultCsvLine.h"
#include "results/ResultJsonLine.h"

namespace tolvane::cli {
namespace {

// Prints one row into a temporary file and reads it back in 256-byte chunks. The inner scope
// destroys the printer before the rewind, so its output is all in the file.
std::string Printed(const ResultRow& row, OutputFormat format, RowDisplay display) {
    std::FILE* file = std::tmpfile();
    {
        RowPrinter printer(file, format, RowFlush::EachRow, display);
        printer.AddResultRow(row);
    }
    std::rewind(file);
    std::string text;
    char chunk[256];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, got);
    std::fclose(file);
    return text;
}

// Each control byte, and a two-byte UTF-8 C1 control, becomes one '?'. UTF-8 letters, the no-break
// space and a lead byte cut off at the end stay.
TEST(ReplaceControlsForTerminal, ShowsEveryControlAsAQuestionMark) {
    struct Row {
        const char* text;
        const char* shown;
    };
    const Row rows[] = {
        {"plain Caf\xC3\xA9", "plain Caf\xC3\xA9"},
        {"\x1B]0;owned\x07title", "?]0;owned?title"},
        {"a\r\nb\tc\x7F", "a??b?c?"},
        {"csi \xC2\x9B"
         "31m, nbsp \xC2\xA0",
         "csi ?31m, nbsp \xC2\xA0"},
        {"cut \xC2", "cut \xC2"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ReplaceControlsForTerminal(row.text), row.shown) << row.text;
}

// The terminal caption is unquoted while the exact one is quoted, so CSV quoting follows the
// replaced text. Lines prints only the email.
TEST(RowPrinter, ATerminalSeesNoControlBytesAndAFileGetsTheRowExactly) {
    const ResultRow row{"a@b.org", "Evil\x1B[2J title", "http://b.org/", "cap\x1B[31m"};
    EXPECT_EQ(Printed(row, OutputFormat::Csv, RowDisplay::Terminal),
              "a@b.org,\"Evil?[2J title\",http://b.org/,cap?[31m,\r\n");
    EXPECT_EQ(Printed(row, OutputFormat::Csv, RowDisplay::Exact),
              "a@b.org,\"Evil\x1B[2J title\",http://b.org/,\"cap\x1B[31m\",\r\n");
    EXPECT_EQ(Printed(row, OutputFormat::Lines, RowDisplay::Terminal), "a@b.org\n");
    EXPECT_EQ(Printed(row, OutputFormat::Rows, RowDisplay::Terminal),
              "a@b.org\tEvil?[2J title\thttp://b.org/\tcap?[31m\n");
}

TEST(RowPrinter, PrintsTheJsonLineAlikeToATerminalAndToAFile) {
    const ResultRow row{"a@b.org", "Evil\x1B[2J \"title\"", "http://b.org/\xFF", "cap\xC2\x9B"};
    const std::string line = ResultJsonLine(row);
    EXPECT_EQ(line,
              "{\"email\":\"a@b.org\",\"title\":\"Evil\\u001b[2J \\\"title\\\"\",\"location\":"
              "\"http://b.org/\xEF\xBF\xBD\",\"caption\":\"cap\\u009b\"}\n");
    EXPECT_EQ(Printed(row, OutputFormat::Jsonl, RowDisplay::Terminal), line);
    EXPECT_EQ(Printed(row, OutputFormat::Jsonl, RowDisplay::Exact), line);
}

// A cell starting with '=' or '+' gets a leading apostrophe, and its inner quotes are doubled.
TEST(RowPrinter, StreamsTheCsvLineOfTheWindowsFilesWithFormulasTurnedIntoText) {
    const ResultRow row{"a@b.org", "=HYPERLINK(\"http://x\")", "http://b.org/", "+1"};
    const std::string printed = Printed(row, OutputFormat::Csv, RowDisplay::Exact);
    EXPECT_EQ(printed, "a@b.org,\"'=HYPERLINK(\"\"http://x\"\")\",http://b.org/,'+1,\r\n");
    EXPECT_EQ(printed, ResultCsvLine(row));
}

}  // namespace
}  // namespace tolvane::cli
