/*
 * Checks how one result row becomes one JSON line: an object with the keys email, title, location
 * and caption in that order, plus domain when the row carries a domain status, ended by a single
 * LF. ResultJsonLine returns that line, AppendResultJsonLine adds the same bytes to the end of a
 * string, and JsonLines joins the lines of every row of a ResultList.
 */
#include "results/ResultJsonLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "results/ResultList.h"

namespace tolvane {
namespace {

// When domain is set it is copied into the row's domainStatus before encoding. std::nullopt leaves
// the row's default status, and those cases expect no domain key.
struct JsonCase {
    const char* name;
    ResultRow row;
    std::optional<std::string_view> domain;
    std::string line;
};

TEST(ResultJsonLine, WritesOneObjectOfEscapedUtf8TextsPerLine) {
    const JsonCase cases[] = {
        {"plain row",
         {"a@b.com", "Home", "http://h/p", "Write"},
         std::nullopt,
         "{\"email\":\"a@b.com\",\"title\":\"Home\",\"location\":\"http://h/p\",\"caption\":"
         "\"Write\"}\n"},
        {"empty fields",
         {"a@b.com", "", "/home/u/n.txt", ""},
         std::nullopt,
         "{\"email\":\"a@b.com\",\"title\":\"\",\"location\":\"/home/u/n.txt\",\"caption\":\"\"}"
         "\n"},
        {"domain status when given",
         {"a@b.com", "", "L", ""},
         "no mail server",
         "{\"email\":\"a@b.com\",\"title\":\"\",\"location\":\"L\",\"caption\":\"\",\"domain\":"
         "\"no mail server\"}\n"},
        {"quotes and backslashes",
         {"a@b.com", "Say \"hi\"", "C:\\notes\\a.txt", "\\\""},
         std::nullopt,
         "{\"email\":\"a@b.com\",\"title\":\"Say "
         "\\\"hi\\\"\",\"location\":\"C:\\\\notes\\\\a.txt\","
         "\"caption\":\"\\\\\\\"\"}\n"},
        {"control characters, DEL and C1 controls as \\u",
         {"a@b.com", "tab\there\r\nline\x1B[2J\x7F", "L",
          "\xC2\x9B"
          "31m\xC2\x80"},
         std::nullopt,
         "{\"email\":\"a@b.com\",\"title\":\"tab\\u0009here\\u000d\\u000aline\\u001b[2J\\u007f\","
         "\"location\":\"L\",\"caption\":\"\\u009b31m\\u0080\"}\n"},
        {"line and paragraph separators",
         {"a@b.com",
          "a\xE2\x80\xA8"
          "b\xE2\x80\xA9",
          "L", ""},
         std::nullopt,
         "{\"email\":\"a@b.com\",\"title\":\"a\\u2028b\\u2029\",\"location\":\"L\",\"caption\":"
         "\"\"}\n"},
        {"other UTF-8 stays as it is",
         {"a@b.com", "Caf\xC3\xA9 \xC2\xA0\xE2\x82\xAC \xF0\x9F\x93\xA7", "L", ""},
         std::nullopt,
         "{\"email\":\"a@b.com\",\"title\":\"Caf\xC3\xA9 \xC2\xA0\xE2\x82\xAC \xF0\x9F\x93\xA7\","
         "\"location\":\"L\",\"caption\":\"\"}\n"},
        {"bytes that are no UTF-8 become U+FFFD",
         {"a@b.com", "Caf\xE9", "/home/u/\xFF\xFEx.txt", "cut \xE2\x82"},
         std::nullopt,
         "{\"email\":\"a@b.com\",\"title\":\"Caf\xEF\xBF\xBD\",\"location\":\"/home/u/"
         "\xEF\xBF\xBD\xEF\xBF\xBDx.txt\",\"caption\":\"cut \xEF\xBF\xBD\"}\n"},
        {"a zero byte",
         {"a@b.com", std::string("a\0b", 3), "L", ""},
         std::nullopt,
         "{\"email\":\"a@b.com\",\"title\":\"a\\u0000b\",\"location\":\"L\",\"caption\":\"\"}\n"},
    };
    for (const JsonCase& c : cases) {
        ResultRow row = c.row;
        if (c.domain) row.domainStatus = std::string(*c.domain);
        EXPECT_EQ(ResultJsonLine(row), c.line) << c.name;
        // Starting from text that is not empty shows that the append keeps what was there and adds
        // exactly the line ResultJsonLine gives.
        std::string appended = "before\n";
        AppendResultJsonLine(row, appended);
        EXPECT_EQ(appended, "before\n" + c.line) << c.name;
    }
}

TEST(JsonLines, GivesTheLineOfEveryRowInTheListsOrder) {
    ResultList results;
    // An empty list gives an empty string, not a lone newline.
    EXPECT_EQ(JsonLines(results), "");
    const ResultRow first{"b@x.org", "T", "http://x.org/", ""};
    const ResultRow second{"a@x.org", "T", "http://x.org/", "A"};
    results.AddResultRow(first);
    results.AddResultRow(second);
    // The rows stay in the order they were added (b before a), with no sort applied, and the
    // result is just their lines joined.
    EXPECT_EQ(JsonLines(results), ResultJsonLine(first) + ResultJsonLine(second));
}

}  // namespace
}  // namespace tolvane
