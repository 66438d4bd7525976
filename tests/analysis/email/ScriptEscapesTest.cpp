#include "analysis/email/ScriptEscapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace tolvane {
namespace {

TEST(ScriptEscapes, EachEscapeReadsAsTheCharacterItStandsFor) {
    struct Row {
        const char* what;
        std::string text;
        std::string read;
    };
    const Row rows[] = {
        {"\\u at sign", R"(info\u0040site.org)", "info@site.org"},
        {"\\u angle brackets", R"(\u003cfoo@site.org\u003E)", "<foo@site.org>"},
        {"\\x at sign", R"(info\x40site.org)", "info@site.org"},
        {"\\u{} at sign", R"(info\u{40}site.org)", "info@site.org"},
        {"slash", R"(http:\/\/site.org\/)", "http://site.org/"},
        {"control escapes", R"(\n\t\r\b\f\v)", "\n\t\r\b\f\v"},
        {"zero", R"(a\0b)", std::string("a\0b", 3)},
        {"\\u letter outside ASCII", R"(j\u00fcrgen)", "j\xC3\xBCrgen"},
        {"\\x letter outside ASCII", R"(j\xfcrgen)", "j\xC3\xBCrgen"},
        {"surrogate pair", R"(\uD83D\uDE00)", "\xF0\x9F\x98\x80"},
        {"lone surrogate", R"(\uD83Dx)", "\xEF\xBF\xBDx"},
        {"escaped backslash is no escape start", R"(\\u0040)", R"(\u0040)"},
        {"other character", R"(\"a\'\@)", R"("a'@)"},
        {"\\u with too few digits", R"(\u00g)", "u00g"},
        {"\\x with too few digits", R"(\x4)", "x4"},
        {"backslash ends the text", R"(ab\)", R"(ab\)"},
        {"no escape", "plain text", "plain text"},
    };
    for (const Row& row : rows) {
        std::string out;
        AppendScriptEscapesRead(row.text, out);
        EXPECT_EQ(out, row.read) << row.what;
    }
}

TEST(ScriptEscapes, TextWithoutABackslashIsReturnedItselfWithoutACopy) {
    std::string buffer = "old";
    const std::string text = "var a = 'info@site.org';";
    const std::string_view read = ReadScriptEscapes(text, buffer);
    EXPECT_EQ(read.data(), text.data());
    EXPECT_EQ(buffer, "old");

    const std::string escaped = R"(var a = 'info\u0040site.org';)";
    EXPECT_EQ(ReadScriptEscapes(escaped, buffer), "var a = 'info@site.org';");
}

TEST(ScriptEscapes, AStreamReadsChunksExactlyAsTheWholeTextIsRead) {
    const std::string texts[] = {
        R"(a\u0040b \uD83D\uDE00 \u{1F600} \x40 \n\\u0040 \u00g \)",
        R"(\\\\\\\uD83Dx\u00fc\/\"end)",
        "no backslash at all",
    };
    std::mt19937 random(11);
    for (const std::string& text : texts) {
        std::string whole;
        AppendScriptEscapesRead(text, whole);
        for (std::size_t maxChunk : {1u, 2u, 5u, 12u, 100u}) {
            std::uniform_int_distribution<std::size_t> size(0, maxChunk);
            for (int round = 0; round < 20; ++round) {
                ScriptEscapeStream stream;
                std::string read;
                for (std::size_t at = 0; at < text.size();) {
                    const std::size_t n = std::min(size(random), text.size() - at);
                    read.append(stream.Feed(std::string_view(text).substr(at, n)));
                    at += n;
                }
                read.append(stream.Finish());
                ASSERT_EQ(read, whole) << text << " in chunks of up to " << maxChunk;
            }
        }
    }
}

TEST(ScriptEscapes, AStreamPassesAChunkWithoutABackslashOnItself) {
    ScriptEscapeStream stream;
    const std::string chunk = "plain@site.org ";
    EXPECT_EQ(stream.Feed(chunk).data(), chunk.data());
    EXPECT_EQ(stream.Feed(R"(a\u00)"), "a");
    // A chunk after a held escape is read with it.
    EXPECT_EQ(stream.Feed(R"(40b.org, and more text)"), "@b.org, and more text");
    EXPECT_EQ(stream.Finish(), "");
}

}  // namespace
}  // namespace tolvane
