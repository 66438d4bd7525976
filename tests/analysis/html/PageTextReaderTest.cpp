/*
 * Checks that PageTextReader hands a TextPieceHandler each run of text between markup as one
 * piece. In those pieces character references are decoded and CR LF becomes LF, while title,
 * script and style content, comments and doctypes give no pieces. RecordingHandler collects the
 * pieces so each case compares a whole list. One reader is reused across all cases, and the last
 * test shows that an element left open on one page has no effect on the next Read.
 */
#include "analysis/html/PageTextReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::html {
namespace {

class RecordingHandler final : public TextPieceHandler {
  public:
    std::vector<std::string> pieces;
    void OnTextPiece(std::string_view piece) override { pieces.emplace_back(piece); }
};

// Runs one page through the given reader with a fresh handler, so pieces from earlier calls never
// mix into the result.
std::vector<std::string> Read(PageTextReader& reader, std::string_view text) {
    RecordingHandler handler;
    reader.Read(text, handler);
    return handler.pieces;
}

struct TextCase {
    const char* name;
    const char* text;
    std::vector<std::string> pieces;
};

TEST(PageTextReader, ReportsEachRunOfTextBetweenMarkupOnce) {
    // Each case lists every piece expected in order: the reference case shows a run holding
    // several references still arrives as a single piece, and a script with no end tag swallows
    // everything after it.
    const TextCase cases[] = {
        {"pieces split by tags", "<p>Hello <b>big</b> world</p>", {"Hello ", "big", " world"}},
        {"references decoded inside one piece",
         "a &amp; b &#169; c&nbsp;d",
         {"a & b \xC2\xA9 c\xC2\xA0"
          "d"}},
        {"title, script, style and comments are no pieces",
         "<title>T</title><script>var a = '<b>x</b>';</script><style>p{}</style>"
         "<!-- c -->Body<!--x-->End",
         {"Body", "End"}},
        {"white space pieces are kept", "<p>a</p>\r\n <p>b</p>\r\n", {"a", "\n ", "b", "\n"}},
        {"lines joined with their line breaks", "one\r\ntwo\r\n", {"one\ntwo\n"}},
        {"a DOCTYPE is markup", "x<!DOCTYPE html>y", {"x", "y"}},
        {"script without end tag hides the rest", "a<script>b<p>c", {"a"}},
        {"bare less-than sign is text", "1 < 2 <3", {"1 < 2 <3"}},
        {"empty page", "", {}},
    };
    // One reader serves every case, so each case also checks that Read does not depend on what the
    // reader saw before.
    PageTextReader reader;
    for (const TextCase& c : cases)
        EXPECT_EQ(Read(reader, c.text), c.pieces) << c.name;
}

TEST(PageTextReader, ReadsElementsThatBrowsersReadAsTextAsOrdinaryMarkup) {
    const char* const elements[] = {"noframes", "iframe", "noembed",
                                    "textarea", "xmp",    "plaintext"};
    PageTextReader reader;
    // Copying the name into a std::string lets the concatenation below use operator+ with string
    // literals.
    for (const std::string element : elements) {
        const std::string text =
            "<" + element + ">a &amp; <b>c</b></" + element + ">d<title>T</title>";
        // Each of these elements is read as ordinary markup: its inner tag and reference are
        // handled as usual, and the title after it still gives no piece.
        EXPECT_EQ(Read(reader, text), (std::vector<std::string>{"a & ", "c", "d"})) << element;
    }
}

TEST(PageTextReader, CarriesNothingFromOnePageToTheNext) {
    PageTextReader reader;
    // The style element is never closed; if that state were kept, "fresh" would be hidden as style
    // content and give no piece.
    Read(reader, "before<style>never closed");
    EXPECT_EQ(Read(reader, "fresh"), (std::vector<std::string>{"fresh"}));
}

}  // namespace
}  // namespace tolvane::html
