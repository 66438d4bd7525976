/*
 * Checks that ResultCsvLine writes a row as one CSV line of four fields (address, title, location
 * and caption), then an empty fifth field and CRLF. It quotes only where needed, and cells that
 * start like a formula get an apostrophe. CsvLines joins every row of a ResultList in its present
 * order.
 */
#include "results/ResultCsvLine.h"

#include <gtest/gtest.h>

#include "results/ResultList.h"

namespace tolvane {
namespace {

struct CsvCase {
    const char* name;
    ResultRow row;
    std::string expected;
};

TEST(ResultCsvLine, QuotesOnlyFieldsThatNeedIt) {
    // A field is quoted when it holds a space, comma, quote or control byte below 32, including
    // the tab and byte 31. Byte 127 and bytes of 128 and up stay bare. A quote inside a field is
    // doubled.
    const CsvCase cases[] = {
        {"title with a space",
         {"a@b.com", "Two words", "http://h/p", ""},
         "a@b.com,\"Two words\",http://h/p,,\r\n"},
        {"no title and caption", {"a@b.com", "", "http://h/p", ""}, "a@b.com,,http://h/p,,\r\n"},
        {"caption with a quote",
         {"a@b.com", "T", "L", "Say \"hi\""},
         "a@b.com,T,L,\"Say \"\"hi\"\"\",\r\n"},
        {"comma", {"a@b.com", "a,b", "L", ""}, "a@b.com,\"a,b\",L,,\r\n"},
        {"control byte", {"a@b.com", "a\tb", "L", ""}, "a@b.com,\"a\tb\",L,,\r\n"},
        {"byte 31 is a control byte", {"a@b.com", "a\x1F", "L", ""}, "a@b.com,\"a\x1F\",L,,\r\n"},
        {"byte 127 and high bytes stay bare",
         {"a@b.com", "Caf\xC3\xA9\x7F", "L", ""},
         "a@b.com,Caf\xC3\xA9\x7F,L,,\r\n"},
        {"file path with space",
         {"a@b.com", "", "/home/u/my notes.txt", ""},
         "a@b.com,,\"/home/u/my notes.txt\",,\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResultCsvLine(c.row), c.expected) << c.name;
    }
}

// A page chooses its title, its link captions and its addresses, and a file its name; opened in
// a spreadsheet, a cell that starts like a formula would run.
TEST(ResultCsvLine, CellsThatStartLikeFormulasBecomeText) {
    // A field whose first byte is =, +, -, @, tab or CR gets an apostrophe before it. Quoting, if
    // needed, wraps the apostrophe too, as in "'\t=1". A leading space, or a sign later in the
    // field, changes nothing. The rule holds for all four fields.
    const CsvCase cases[] = {
        {"equals sign and quotes",
         {"a@b.com", "=HYPERLINK(\"http://x\",\"y\")", "L", ""},
         "a@b.com,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",L,,\r\n"},
        {"plus", {"a@b.com", "+1", "L", ""}, "a@b.com,'+1,L,,\r\n"},
        {"minus", {"a@b.com", "-2+3", "L", ""}, "a@b.com,'-2+3,L,,\r\n"},
        {"at sign", {"a@b.com", "@SUM(A1)", "L", ""}, "a@b.com,'@SUM(A1),L,,\r\n"},
        {"caption with a leading tab", {"a@b.com", "T", "L", "\t=1"}, "a@b.com,T,L,\"'\t=1\",\r\n"},
        {"caption with a leading CR", {"a@b.com", "T", "L", "\r=1"}, "a@b.com,T,L,\"'\r=1\",\r\n"},
        {"caption with an equals sign", {"a@b.com", "", "L", "=1"}, "a@b.com,,L,'=1,\r\n"},
        {"only the first byte counts",
         {"a@b.com", "a=b", "L", " =c"},
         "a@b.com,a=b,L,\" =c\",\r\n"},
        {"address and location too", {"-x@b.com", "T", "=L", ""}, "'-x@b.com,T,'=L,,\r\n"},
        {"file named like a formula",
         {"a@b.com", "", "=HYPERLINK(\"x\",\"y\")", ""},
         "a@b.com,,\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\",,\r\n"},
        {"address starting with a plus", {"+1@b.com", "", "@L", ""}, "'+1@b.com,,'@L,,\r\n"},
        {"a lone sign", {"a@b.com", "=", "L", "-"}, "a@b.com,'=,L,'-,\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResultCsvLine(c.row), c.expected) << c.name;
    }
}

TEST(ResultCsvLine, AppendKeepsEarlierText) {
    std::string out = "x";
    // Appending leaves the earlier "x" in place.
    AppendResultCsvLine({"a@b.com", "", "", ""}, out);
    EXPECT_EQ(out, "xa@b.com,,,,\r\n");
}

TEST(CsvLines, GivesEveryRowInTheListsCurrentOrder) {
    ResultList results;
    // An empty list gives an empty string.
    EXPECT_EQ(CsvLines(results), "");
    results.AddResultRow({"b@x.com", "Page B", "http://x/b", ""});
    results.AddResultRow({"a@x.com", "=A", "http://x/a", "mail"});
    EXPECT_EQ(CsvLines(results),
              "b@x.com,\"Page B\",http://x/b,,\r\n"
              "a@x.com,'=A,http://x/a,mail,\r\n");
    // After sorting by address, the lines follow the new order.
    results.SortResults(ResultColumn::Email);
    EXPECT_EQ(CsvLines(results),
              "a@x.com,'=A,http://x/a,mail,\r\n"
              "b@x.com,\"Page B\",http://x/b,,\r\n");
}

}  // namespace
}  // namespace tolvane
