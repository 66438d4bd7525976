/*
 * Checks ReadRtf directly with the default limits. One table pairs RTF inputs with their expected
 * UTF-8 text and requires no problem. Other tests check the title and hyperlinks taken from info
 * and field groups, and the group-depth limit that stops reading.
 */
#include "sources/documents/RtfReader.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// A new budget is built for each call, so no time or byte use carries over from one case to the
// next.
DocumentText Read(std::string_view rtf) {
    const DocumentLimits limits;
    ReadingBudget budget(limits);
    return ReadRtf(rtf, budget);
}

TEST(RtfReaderTest, GivesTheTextOfTheDocument) {
    struct Case {
        const char* name;
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"hex escape and unicode with fallback",
         "{\\rtf1\\ansi caf\\'e9 m\\u252?ller@b\\u252?cher.de}",
         "caf\xC3\xA9 m\xC3\xBCller@b\xC3\xBC"
         "cher.de"},
        {"fallback of two characters", "{\\rtf1\\uc2 \\u8364\\'80\\'80 5}", "\xE2\x82\xAC 5"},
        {"fallback count ends with its group", "{\\rtf1{\\uc1\\u252?}{\\u252?}x}",
         "\xC3\xBC\xC3\xBCx"},
        {"negative unicode and a surrogate pair", "{\\rtf1\\u-10179?\\u-8704?!}",
         "\xF0\x9F\x98\x80!"},
        {"code page of the file", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}",
         "\xD0\x9F\xD1\x80\xD0\xB8"},
        {"double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa}", "\xE6\x97\xA5"},
        {"font and colour tables, style sheet and starred groups are skipped",
         "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
         "{\\stylesheet{\\s0 Normal;}}{\\*\\generator Writer;}{\\*\\unknown a@b.c}Hello}",
         "Hello"},
        {"paragraphs, tabs and escaped characters",
         "{\\rtf1 a\\par b\\tab c \\{d\\} e\\\\f\\line g\\~h}", "a\nb\tc {d} e\\f\ng h"},
        {"a space after a control word belongs to it", "{\\rtf1\\b bold\\b0  plain}", "bold plain"},
        {"binary data is passed over", "{\\rtf1 x{\\pict\\bin4 }}{a}y}", "xy"},
        {"line ends in the file are not text", "{\\rtf1 a\r\nb}", "ab"},
        {"unfinished file", "{\\rtf1 abc\\'", "abc"},
        {"info other than the title is not text", "{\\rtf1{\\info{\\author Ann}{\\title T}}x}",
         "x"},
    };
    for (const Case& each : cases) {
        const DocumentText read = Read(each.rtf);
        EXPECT_EQ(read.text, each.text) << each.name;
        EXPECT_TRUE(read.problem.empty()) << each.name << ": " << read.problem;
    }
}

TEST(RtfReaderTest, TitleAndHyperlinkFieldsAreKept) {
    // The title's \'e7 is decoded like body text. The instruction HYPERLINK \\l "anchor" points
    // inside the document and gives no link. An unquoted address is kept, and the address inside a
    // nested group of the instruction is found too.
    const DocumentText read = Read(
        "{\\rtf1{\\info{\\title Pre\\'e7os}{\\author Ann}}"
        "{\\field{\\*\\fldinst {\\rtlch HYPERLINK \"mailto:a@example.com\"}}{\\fldrslt Mail us}}"
        "{\\field{\\*\\fldinst HYPERLINK \\\\l \"anchor\"}{\\fldrslt below}}"
        "{\\field{\\*\\fldinst HYPERLINK https://example.org/x }{\\fldrslt site}}}");
    EXPECT_EQ(read.title, "Pre\xC3\xA7os");
    // Only the field results are text, run together with nothing between them.
    EXPECT_EQ(read.text, "Mail usbelowsite");
    EXPECT_EQ(read.links,
              (std::vector<std::string>{"mailto:a@example.com", "https://example.org/x"}));
}

TEST(RtfReaderTest, NestingBeyondTheDeepestGroupStopsTheReading) {
    // 5000 nested groups pass the 1000-group limit, so reading stops before "after" and "before"
    // is all that remains.
    const std::string rtf =
        "{\\rtf1 before" + std::string(5000, '{') + "after" + std::string(5000, '}') + "}";
    const DocumentText read = Read(rtf);
    EXPECT_EQ(read.text, "before");
    EXPECT_TRUE(read.truncated);
    EXPECT_EQ(read.problem, "the RTF nests groups deeper than 1000; reading stopped there");
}

}  // namespace
}  // namespace tolvane
