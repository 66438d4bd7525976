/*
 * Checks the byte-string helpers through worked examples. They cover one-based search with
 * ASCII-only case folding, splitting and slicing, left-to-right replacement, whitespace
 * compaction, percent-decoding and bounded hex parsing. Edge cases include empty needles, starts
 * outside the text and incomplete escapes.
 */
#include "analysis/TextHelpers.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

struct PosFromCase {
    const char* substring;
    const char* text;
    std::ptrdiff_t start;
    bool ignoreCase;
    std::size_t expected;
};

TEST(PosFrom, FindsFirstOccurrenceAtOrAfterStart) {
    // PosFrom returns a one-based position, or 0 when nothing is found. A start below 1 acts as 1,
    // so -5 finds "a" at 1. A start past the last byte finds nothing, so "c" from 4 in "abc" gives
    // 0. An empty or overlong substring never matches.
    const PosFromCase cases[] = {
        {"b", "abcb", 3, false, 4},
        {"b", "abcb", 1, false, 2},
        {"B", "abc", 1, true, 2},
        {"B", "abc", 1, false, 0},
        {"", "abc", 1, false, 0},
        {"a", "abc", 0, false, 1},
        {"a", "abc", -5, false, 1},
        {"c", "abc", 3, false, 3},
        {"c", "abc", 4, false, 0},
        {"abcd", "abc", 1, false, 0},
        {"xY", "aXyXY", 1, true, 2},
        {"xY", "aXyxY", 3, false, 4},
        {"\xE9", "caf\xC9\xE9", 1, true, 5},  // only ASCII letters fold
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PosFrom(c.substring, c.text, c.start, c.ignoreCase), c.expected)
            << "'" << c.substring << "' in '" << c.text << "' from " << c.start;
    }
}

TEST(TextBefore, SplitsAtTheFirstDelimiter) {
    EXPECT_EQ(TextBefore("#", "abc"), "abc");
    // Only the first delimiter splits, so the later "://" inside the rest is ignored, and text
    // without the delimiter comes back whole.
    EXPECT_EQ(TextBefore("://", "http://h/x://y"), "http");
    EXPECT_EQ(TextBefore("A", "bab"), "bab") << "letter case is significant";
}

// The index is one-based: 4 in "abcdef" starts at "d", and one past the length yields an empty
// string.
TEST(CopyFrom, TakesTheRestFromAOneBasedIndex) {
    EXPECT_EQ(CopyFrom("abcdef", 1), "abcdef");
    EXPECT_EQ(CopyFrom("abcdef", 4), "def");
    EXPECT_EQ(CopyFrom("abcdef", 6), "f");
    EXPECT_EQ(CopyFrom("abcdef", 7), "");
}

TEST(SplitWords, AppendsNonEmptyRunsBetweenSeparators) {
    std::vector<std::string> words{"kept"};
    // Runs of separators produce no empty words, and results are appended after whatever the
    // vector already holds.
    SplitWords(" a,,b ;c", ByteSet(" ,;"), words);
    EXPECT_EQ(words, (std::vector<std::string>{"kept", "a", "b", "c"}));

    std::vector<std::string> none;
    SplitWords(",;, ;", ByteSet(" ,;"), none);
    EXPECT_TRUE(none.empty());
}

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning) {
    EXPECT_EQ(ReplaceAll(" ", "%20", "a b  c", false), "a%20b%20%20c");
    // Scanning resumes after each inserted replacement, so inserted text is never searched again.
    // For example, "aa" in "aaa" replaces only the first pair, giving "ba".
    EXPECT_EQ(ReplaceAll("a", "aa", "aXa", false), "aaXaa");
    EXPECT_EQ(ReplaceAll("aa", "b", "aaa", false), "ba");
    EXPECT_EQ(ReplaceAll("www.", "", "WWW.x.www.y", true), "x.y");
    EXPECT_EQ(ReplaceAll("www.", "", "WWW.x.www.y", false), "WWW.x.y");
    EXPECT_EQ(ReplaceAll("", "x", "abc", false), "abc");
}

TEST(ReplaceChar, ReplacesEverySingleByte) {
    EXPECT_EQ(ReplaceChar('\\', '/', "a\\b\\c"), "a/b/c");
}

// Leading and trailing runs vanish and each inner run becomes one space; control bytes such as
// 0x01 count as space. Upper-casing changes only ASCII letters, so a UTF-8 "é" passes through
// unchanged.
TEST(CompactSpaces, CollapsesRunsOfControlAndSpaceBytes) {
    EXPECT_EQ(CompactSpaces("  word\t\r\n\r\n  other \x01", false), "word other");
    EXPECT_EQ(CompactSpaces("Mixed Case", true), "MIXED CASE");
    EXPECT_EQ(CompactSpaces(" \t\n ", false), "");
    EXPECT_EQ(CompactSpaces("", false), "");
    EXPECT_EQ(CompactSpaces("caf\xC3\xA9", true), "CAF\xC3\xA9");
}

TEST(UrlDecode, DecodesEscapesAndKeepsIncompleteTail) {
    // Each escape reads two characters through hex parsing that stops at the first non-digit. A
    // bad digit therefore yields 0 instead of rejecting the escape, so "%zz" becomes a NUL byte
    // and "%4z" becomes 0x04. A "%" with too little text after it is kept literally, and "+" is
    // not turned into a space.
    const std::pair<std::string, std::string> cases[] = {
        {"a%20b%2", "a b%2"},
        {"%41%4", "A%4"},
        {"%zz", std::string(1, '\0')},
        {"%4z", "\x04"},
        {"%2541", "%41"},  // a decoded "%" is not read again
        {"a+b", "a+b"},
        {"%", "%"},
        {"x%", "x%"},
        {"%3a%2F%2f",
         ":/"
         "/"},
        {"% 4", "\x04"},  // leading spaces inside an escape are skipped
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(UrlDecode(input), expected) << input;
    }
}

// At most count characters are examined and leading spaces use up that budget, so "  a" with count
// 2 reads nothing and gives 0. Reading stops at the first non-hex character.
TEST(HexValue, ReadsLeadingHexDigitsWithinCount) {
    EXPECT_EQ(HexValue("ff", 2), 255u);
    EXPECT_EQ(HexValue("fff", 2), 255u);
    EXPECT_EQ(HexValue("  a", 3), 10u);
    EXPECT_EQ(HexValue("  a", 2), 0u);
    EXPECT_EQ(HexValue("g1", 2), 0u);
    EXPECT_EQ(HexValue("1g", 2), 1u);
    EXPECT_EQ(HexValue("", 2), 0u);
}

TEST(ContainsIgnoringCase, EmptyNeedleNeverMatches) {
    EXPECT_TRUE(ContainsIgnoringCase("WebMaster@x", "webmaster"));
    EXPECT_FALSE(ContainsIgnoringCase("abc", ""));
    EXPECT_FALSE(ContainsIgnoringCase("", "a"));
}

}  // namespace
}  // namespace tolvane
