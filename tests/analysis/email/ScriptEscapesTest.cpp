#include "analysis/email/ScriptEscapes.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tolvane
