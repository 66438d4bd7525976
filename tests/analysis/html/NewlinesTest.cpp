/*
 * Checks that every CR LF pair and every lone CR becomes one LF, running the same rows through the
 * copying NormalizedNewlines, which takes a caller buffer, and through NormalizeNewlinesInPlace. A
 * second test shows that text without CR is returned as a view of the input and leaves the buffer
 * untouched.
 */
#include "analysis/html/Newlines.h"

#include <gtest/gtest.h>

namespace tolvane::html {
namespace {

TEST(Newlines, CrLfAndLoneCrBecomeLfInACopyAndInPlaceAlike) {
    struct Row {
        std::string text;
        std::string normalized;
    };
    // "a\n\rb" shows that LF CR is not one break: the LF stays and the lone CR after it becomes a
    // second LF.
    const Row rows[] = {
        {"", ""},
        {"no breaks", "no breaks"},
        {"a\r\nb", "a\nb"},
        {"a\rb", "a\nb"},
        {"a\n\rb", "a\n\nb"},
        {"\r\r\n\n", "\n\n\n"},
        {"ends in CR\r", "ends in CR\n"},
        {std::string(100, 'x') + "\r\n" + std::string(100, 'y'),
         std::string(100, 'x') + "\n" + std::string(100, 'y')},
    };
    for (const Row& row : rows) {
        std::string buffer;
        EXPECT_EQ(NormalizedNewlines(row.text, buffer), row.normalized);
        std::string inPlace = row.text;
        NormalizeNewlinesInPlace(inPlace);
        EXPECT_EQ(inPlace, row.normalized);
    }
}

TEST(Newlines, TextWithoutCrIsNotCopied) {
    const std::string text = "<p>one\nline</p>";
    std::string buffer;
    // Equal data pointers prove the returned view points into the input itself, not into the
    // buffer.
    EXPECT_EQ(NormalizedNewlines(text, buffer).data(), text.data());
    EXPECT_TRUE(buffer.empty());
}

}  // namespace
}  // namespace tolvane::html
