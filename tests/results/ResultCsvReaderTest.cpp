/*
 * Checks ResultCsvReader, which takes CSV text in pieces through Feed, finishes at End, and
 * reports each row and each bad line through two callbacks. Every case is read twice, in one piece
 * and a byte at a time. Both ways must give the same rows and the same numbered reasons.
 */
#include "results/ResultCsvReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/ResultCsvLine.h"

namespace {

using tolvane::ResultCsvLine;
using tolvane::ResultCsvReader;
using tolvane::ResultRow;

// rows receives copies of the rows the reader hands over.
struct ReadBack {
    std::vector<ResultRow> rows;
    std::vector<std::string> badLines;  // "NUMBER: reason"
};

// Feeding byte by byte puts a piece boundary inside every field, quote and line end, so the
// reader's state must carry across Feed calls. End is always called, so a last line without a line
// end is still read.
ReadBack Read(const std::string& text, bool byteByByte) {
    ReadBack back;
    ResultCsvReader reader(
        [&back](ResultRow& row) { back.rows.push_back(row); },
        [&back](std::uint64_t line, std::string_view reason) {
            back.badLines.push_back(std::to_string(line) + ": " + std::string(reason));
        });
    if (byteByByte) {
        for (char c : text)
            reader.Feed(std::string_view(&c, 1));
    } else {
        reader.Feed(text);
    }
    reader.End();
    return back;
}

// Every row as ResultCsvLine writes it reads back as the same row.
TEST(ResultCsvReader, ReadsBackEveryRowAsWrittenFedWholeAndByteByByte) {
    // The rows hold commas, quotes, a CRLF inside a title, a tab, formula-like cells and a title
    // that already starts with an apostrophe. Reading back must therefore undo exactly the quoting
    // and prefixes the writer added.
    const std::vector<ResultRow> rows = {
        {"a@b.org", "Title", "http://b.org/", ""},
        {"c@d.org", "Guide, \"part one\"", "http://d.org/a b", "the team, \"editors\""},
        {"e@f.org", "=SUM(A1)", "http://f.org/", "+1 555"},
        {"g@h.org", "'quoted", "http://h.org/", "@home"},
        {"i@j.org", "two\r\nlines", "http://j.org/", "tab\there"},
        {"k@l.org", "", "", "caption only"},
        {"m@n.org", "ünïcode ✓", "http://n.org/ü", ""},
    };
    std::string text;
    for (const ResultRow& row : rows)
        text += ResultCsvLine(row);
    for (bool byteByByte : {false, true}) {
        const ReadBack back = Read(text, byteByByte);
        EXPECT_EQ(back.rows, rows) << (byteByByte ? "byte by byte" : "whole");
        // Google Test streams the message only on failure, so front() is read only when the list
        // is not empty.
        EXPECT_TRUE(back.badLines.empty()) << back.badLines.front();
    }
}

TEST(ResultCsvReader, PassesOverBadLinesWithTheirNumbersAndReadsOnAtTheNextLine) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> emails;
        std::vector<std::string> badLines;
    };
    const Case cases[] = {
        {"LF line ends, a byte order mark, no line end at the end",
         "\xEF\xBB\xBF"
         "a@b.org,T,L,,\nc@d.org,T,L,,",
         {"a@b.org", "c@d.org"},
         {}},
        {"empty lines and a line without the fifth field",
         "\r\na@b.org,T,L,,\r\n\r\nc@d.org,T,L,C\r\n",
         {"a@b.org", "c@d.org"},
         {}},
        {"too few and too many fields, a filled fifth field",
         "a@b.org,T\r\nc@d.org,T,L,C,,\r\ne@f.org,T,L,C,X\r\ng@h.org,T,L,,\r\n",
         {"g@h.org"},
         {"1: not the four fields of a result", "2: not the four fields of a result",
          "3: not the four fields of a result"}},
        {"a heading and an empty address",
         "E-mail,Page Title,Page Location,E-mail caption,\r\n,T,L,,\r\na@b.org,T,L,,\r\n",
         {"a@b.org"},
         {"1: no e-mail address in the first field", "2: no e-mail address in the first field"}},
        {"text after a closing quote, a quote in an unquoted field",
         "a@b.org,\"T\"x,L,,\r\nc@d.org,T\"x,L,,\r\ne@f.org,T,L,,\r\n",
         {"e@f.org"},
         {"1: text after a closing quote", "2: a quote inside a field that is not quoted"}},
        {"a stray quote costs its own line only",
         "a@b.org,\"T,L,,\r\nc@d.org,T,L,,\r\ne@f.org,\"x\"\"y\",L,,\r\n",
         {"c@d.org", "e@f.org"},
         {"1: text after a closing quote"}},
        {"a quote never closed at the end of the file",
         "a@b.org,T,L,,\r\nc@d.org,\"T,L,,\r\ne@f.org,T,L,,\r\n",
         {"a@b.org", "e@f.org"},
         {"2: a quote that is never closed"}},
        {"a quoted field over two lines keeps the count of lines",
         "a@b.org,\"two\r\nlines\",L,,\r\nc@d.org,T\r\ne@f.org,T,L,,\r\n",
         {"a@b.org", "e@f.org"},
         {"3: not the four fields of a result"}},
        {"a line longer than a record may be",
         "a@b.org,\"" + std::string(ResultCsvReader::kLongestRecord, 'x') + "\r\nc@d.org,T,L,,\r\n",
         {"c@d.org"},
         {"1: a line longer than 1 MiB"}},
    };
    for (const Case& c : cases) {
        for (bool byteByByte : {false, true}) {
            // Each failure message names the case and the feeding mode.
            const std::string how = std::string(c.name) + (byteByByte ? ", byte by byte" : "");
            const ReadBack back = Read(c.text, byteByByte);
            std::vector<std::string> emails;
            for (const ResultRow& row : back.rows)
                emails.push_back(row.email);
            EXPECT_EQ(emails, c.emails) << how;
            EXPECT_EQ(back.badLines, c.badLines) << how;
        }
    }
}

}  // namespace
