/*
 * Tests the streaming Tokenizer, which reports start tags, end tags, characters, comments,
 * doctypes and end of file to a TokenSink. RecordingSink turns each callback into a short string
 * and merges consecutive character callbacks, so results do not depend on where the tokenizer
 * splits text. That lets the chunking tests compare Tokenize on the whole input with Begin,
 * repeated Feed and Finish on arbitrary slices. Other tests cover which elements switch to text
 * content, keeping only the first of duplicate attribute names in small and very large tags, and a
 * single Tokenizer starting afresh on every document.
 */
#include "analysis/html/Tokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tolvane::html {
namespace {

// Writes tokens as short strings, adjacent character pieces joined.
class RecordingSink final : public TokenSink {
  public:
    std::vector<std::string> tokens;

    void OnStartTag(const StartTag& tag) override {
        // Form is <name attr=[value] ...>, ending in /> when self-closing; the brackets make empty
        // and spaced values visible.
        std::string token = "<" + std::string(tag.name);
        for (const Attribute& attribute : tag.attributes)
            token += " " + attribute.name + "=[" + attribute.value + "]";
        tokens.push_back(token + (tag.selfClosing ? "/>" : ">"));
        // Any non-character token ends the current text run, so the next characters open a new "#"
        // entry.
        inText_ = false;
    }
    void OnEndTag(std::string_view name) override {
        tokens.push_back("</" + std::string(name) + ">");
        inText_ = false;
    }
    void OnCharacters(std::string_view text) override {
        // A "#" entry starts only at the beginning or after another token; later pieces are
        // appended to it, so pieces "a" and "b" both end up in "#ab" however the tokenizer split
        // them.
        if (!inText_) tokens.emplace_back("#");
        tokens.back().append(text);
        inText_ = true;
    }
    void OnComment(std::string_view data) override {
        tokens.push_back("!" + std::string(data));
        inText_ = false;
    }
    void OnDoctype(const Doctype& doctype) override {
        // A missing doctype field prints as "-" while an empty one prints as nothing between the
        // spaces, so absent and empty values stay distinct.
        tokens.push_back("DOCTYPE " + std::string(doctype.name.value_or("-")) + " " +
                         std::string(doctype.publicId.value_or("-")) + " " +
                         std::string(doctype.systemId.value_or("-")) +
                         (doctype.forceQuirks ? " quirks" : ""));
        inText_ = false;
    }
    void OnEndOfFile() override { tokens.emplace_back("EOF"); }

  private:
    bool inText_ = false;
};

// Reference result: a fresh Tokenizer given the whole document in one call.
std::vector<std::string> TokenizeWhole(std::string_view document) {
    Tokenizer tokenizer;
    RecordingSink sink;
    tokenizer.Tokenize(document, sink);
    return sink.tokens;
}

// Feeds consecutive slices whose sizes cycle through sizes: {33, 1, 70} gives slices of 33, 1, 70,
// 33, ... bytes, and substr clips the last slice at the document's end. sizes must not be empty,
// because the index is taken modulo its size.
std::vector<std::string> TokenizeInChunks(Tokenizer& tokenizer, std::string_view document,
                                          const std::vector<std::size_t>& sizes) {
    RecordingSink sink;
    tokenizer.Begin(sink);
    std::size_t at = 0;
    // For an empty document nothing is fed, but Finish is still called after Begin.
    for (std::size_t i = 0; at < document.size(); ++i) {
        const std::size_t size = sizes[i % sizes.size()];
        tokenizer.Feed(document.substr(at, size));
        at += size;
    }
    tokenizer.Finish();
    return sink.tokens;
}

// Every construct that needs lookahead or state across bytes, several times over, so chunk
// borders fall into each of them.
std::string MixedDocument() {
    // The block has doctype ids in both quote kinds, lone CR and CRLF line ends, references with
    // and without semicolons, numeric references out of range, a script escape, unquoted,
    // entity-like and duplicate attribute values, odd comment forms, and an end tag with an
    // attribute.
    std::string block =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" 'http://www.w3.org/TR/html4'>\r\n"
        "<html><head><title>A &amp; B &notit; &#x263A;</title>\r"
        "<script>if (a<b && c>d) { s = '<!--<script>x</script>-->'; }</script>"
        "<style>p > a { color: red }</style></head>\n"
        "<body class=main data-x='1' data-y=\"&copy=2\" data-y=dup>\r\n"
        "<a href=\"/p?a=1&amp;b=2&lang=en\">caf&eacute; &#233;&#x00e9;&#1234567;</a>"
        "<!-- comment -- with <!-- nested --><!----!><![CDATA[ not cdata ]]>"
        "<textarea>&lt;b&gt; </textarea x>&AMP &ampx &unknown; &#; &#x; &#65</p>"
        "<img src=a.png alt=&quot;q&quot; / ><br/></body></html>\r";
    std::string document;
    // Repeating the block puts the chunk borders at different offsets inside it in each copy.
    for (int i = 0; i < 6; ++i)
        document += block;
    return document;
}

TEST(Tokenizer, GivesTheSameTokensForAnyChunking) {
    const std::string document = MixedDocument();
    const std::vector<std::string> whole = TokenizeWhole(document);
    // Guards against a trivially short result, which would let every chunked comparison pass
    // without testing much.
    ASSERT_GT(whole.size(), 100u);

    // Fixed chunkings: single bytes, small primes, neighbouring sizes such as 63, 64 and 65, one
    // large size and mixed cycles.
    const std::vector<std::vector<std::size_t>> chunkings = {
        {1}, {2}, {3}, {7}, {13}, {63}, {64}, {65}, {100}, {1000}, {1, 200}, {33, 1, 70},
    };
    // A single tokenizer for all chunkings also checks that Begin discards the state of the run
    // before.
    Tokenizer tokenizer;
    for (const auto& sizes : chunkings)
        EXPECT_EQ(TokenizeInChunks(tokenizer, document, sizes), whole) << "first size " << sizes[0];

    // A fixed seed makes the random chunkings the same on every run, so a failing round can be
    // reproduced.
    std::mt19937 random(20101);
    std::uniform_int_distribution<std::size_t> size(1, 150);
    for (int round = 0; round < 50; ++round) {
        std::vector<std::size_t> sizes(40);
        for (auto& s : sizes)
            s = size(random);
        EXPECT_EQ(TokenizeInChunks(tokenizer, document, sizes), whole) << "round " << round;
    }
}

// Splits the "|"-separated words into atoms.
void SplitAtoms(std::string_view words, std::vector<std::string>& atoms) {
    // Looping while at <= size emits trailing and empty segments too: "a||b" gives "a", "", "b",
    // and "" gives one empty atom. The npos returned by find is clamped to size so that the last
    // segment ends at the string's end.
    for (std::size_t at = 0; at <= words.size();) {
        const std::size_t bar = std::min(words.find('|', at), words.size());
        atoms.emplace_back(words.substr(at, bar - at));
        at = bar + 1;
    }
}

// Random sequences of the bytes and words that steer the states, in every initial state: fed
// one byte at a time and in random small chunks, they must give what the whole text gives.
TEST(Tokenizer, GivesTheSameTokensForAnyChunkingOfRandomMarkup) {
    std::vector<std::string> atoms;
    SplitAtoms(
        "<|>|/|!|-|&|;|#|x|=|\"|'| |\n|\r|\r\n|?|]]|a|B|\xC3\xA9|[CDATA[|<!--|-->|<!--<script>|"
        "script|title|DOCTYPE|PUBLIC|SYSTEM|<script>|</script>|</script|<title>|</title>|"
        "amp|amp;|not|notin;|#x41;|#65|#x110000;|#128;|copy=",
        atoms);
    // NUL is added on its own because the literal reaches SplitAtoms through a length found by
    // scanning for NUL, so a NUL inside it would end the list.
    atoms.emplace_back(1, '\0');
    const InitialState states[] = {InitialState::Data,      InitialState::Rcdata,
                                   InitialState::Rawtext,   InitialState::ScriptData,
                                   InitialState::Plaintext, InitialState::CdataSection};
    std::mt19937 random(7);
    Tokenizer tokenizer;
    for (int round = 0; round < 3000; ++round) {
        std::string document;
        // Between 0 and 39 atoms; a count of 0 gives an empty document, which must also agree
        // across the three passes.
        for (std::size_t i = random() % 40; i > 0; --i)
            document += atoms[random() % atoms.size()];
        TokenizerStart start;
        // Random initial state, remembered start tag and whether start tags switch the state, so
        // every combination meets the random atoms.
        start.state = states[random() % 6];
        start.lastStartTag = random() % 2 ? "script" : "title";
        start.followStartTags = random() % 2 == 0;

        RecordingSink whole;
        // All three passes use the same Tokenizer, so Tokenize and each Begin must reset it;
        // otherwise the later passes would inherit the earlier passes' state.
        tokenizer.Tokenize(document, whole, start);
        RecordingSink byByte;
        tokenizer.Begin(byByte, start);
        for (char byte : document)
            tokenizer.Feed(std::string_view(&byte, 1));
        tokenizer.Finish();
        RecordingSink inChunks;
        tokenizer.Begin(inChunks, start);
        for (std::size_t at = 0; at < document.size();) {
            // Chunks of 1 to 9 bytes; substr clips the last one.
            const std::size_t size = 1 + random() % 9;
            tokenizer.Feed(std::string_view(document).substr(at, size));
            at += size;
        }
        tokenizer.Finish();
        ASSERT_EQ(byByte.tokens, whole.tokens) << "round " << round;
        ASSERT_EQ(inChunks.tokens, whole.tokens) << "round " << round;
    }
}

TEST(Tokenizer, JoinsCrLfSplitAcrossChunks) {
    Tokenizer tokenizer;
    // With chunks of 2 the input arrives as "a\r", "\nb", "\r\r", "c\r", so one CR LF is split
    // across a border; CR LF, each lone CR and the final CR all become a single LF in one text
    // run.
    EXPECT_EQ(TokenizeInChunks(tokenizer, "a\r\nb\r\rc\r", {2}),
              (std::vector<std::string>{"#a\nb\n\nc\n", "EOF"}));
}

TEST(Tokenizer, StartsEveryDocumentAfresh) {
    Tokenizer tokenizer;
    RecordingSink first;
    tokenizer.Begin(first);
    // Left unfinished inside a script, an attribute value and a possible reference.
    tokenizer.Feed("<script>x<a href='y &am");
    // Tokenize starts a new document on the same tokenizer and abandons the unfinished one; its
    // tokens must match those of a fresh tokenizer.
    RecordingSink second;
    tokenizer.Tokenize("<p id=1>ok &amp; fine</p>", second);
    EXPECT_EQ(second.tokens, TokenizeWhole("<p id=1>ok &amp; fine</p>"));

    // After a document left open inside title content, a later Begin and Feed run must still give
    // a fresh tokenizer's tokens.
    tokenizer.Tokenize("<title>never closed", first);
    EXPECT_EQ(TokenizeInChunks(tokenizer, "<b>bold</b>", {3}), TokenizeWhole("<b>bold</b>"));
}

struct ContentCase {
    const char* name;
    const char* document;
    std::vector<std::string> tokens;
};

TEST(Tokenizer, ReadsOnlyTitleScriptAndStyleContentAsText) {
    // Only title, script and style switch to text content: title decodes references but keeps tags
    // as text, script and style keep both raw, and each ends only at its own end tag in any letter
    // case. textarea, xmp, iframe, noembed, noframes, plaintext and noscript stay ordinary markup,
    // and a lone end tag switches nothing.
    const ContentCase cases[] = {
        {"title decodes references, keeps tags as text",
         "<title><b>&amp;</b></title>x",
         {"<title>", "#<b>&</b>", "</title>", "#x", "EOF"}},
        {"title ends only at its own end tag",
         "<title></p></titlex></TITLE >y",
         {"<title>", "#</p></titlex>", "</title>", "#y", "EOF"}},
        {"script keeps references and tags",
         "<script>a &amp; '</b>'</script>",
         {"<script>", "#a &amp; '</b>'", "</script>", "EOF"}},
        {"script escape hides the end tag",
         "<script><!--<script></script>--></script>",
         {"<script>", "#<!--<script></script>-->", "</script>", "EOF"}},
        {"style", "<style>a<b>{}</style>", {"<style>", "#a<b>{}", "</style>", "EOF"}},
        {"textarea is ordinary markup",
         "<textarea><a href=x>&lt;</a></textarea>",
         {"<textarea>", "<a href=[x]>", "#<", "</a>", "</textarea>", "EOF"}},
        {"xmp is ordinary markup",
         "<xmp><i>x</i></xmp>",
         {"<xmp>", "<i>", "#x", "</i>", "</xmp>", "EOF"}},
        {"iframe is ordinary markup",
         "<iframe><p></iframe>",
         {"<iframe>", "<p>", "</iframe>", "EOF"}},
        {"noembed is ordinary markup",
         "<noembed><p></noembed>",
         {"<noembed>", "<p>", "</noembed>", "EOF"}},
        {"noframes is ordinary markup",
         "<noframes><p></noframes>",
         {"<noframes>", "<p>", "</noframes>", "EOF"}},
        {"plaintext is ordinary markup and ends",
         "<plaintext></plaintext><b>",
         {"<plaintext>", "</plaintext>", "<b>", "EOF"}},
        {"self-closing title still holds text",
         "<title/>t</title>",
         {"<title/>", "#t", "</title>", "EOF"}},
        {"noscript is ordinary markup",
         "<noscript><p>x</p></noscript>",
         {"<noscript>", "<p>", "#x", "</p>", "</noscript>", "EOF"}},
        {"end tags do not switch", "</title><b>", {"</title>", "<b>", "EOF"}},
    };
    for (const ContentCase& c : cases)
        EXPECT_EQ(TokenizeWhole(c.document), c.tokens) << c.name;
}

// Collects the attributes of every start tag as "name=value", in order.
class AttributeSink final : public TokenSink {
  public:
    // One entry per start tag, even for a tag with no attributes.
    std::vector<std::vector<std::string>> tags;

    void OnStartTag(const StartTag& tag) override {
        tags.emplace_back();
        for (const Attribute& attribute : tag.attributes)
            tags.back().push_back(attribute.name + "=" + attribute.value);
    }
    void OnEndTag(std::string_view) override {}
    void OnCharacters(std::string_view) override {}
    void OnComment(std::string_view) override {}
    void OnDoctype(const Doctype&) override {}
    void OnEndOfFile() override {}
};

// " a0=0 a1=1 ... a(count-1)=count-1", the attributes a tag of `count` distinct names keeps.
std::string DistinctAttributes(std::size_t count, std::vector<std::string>& kept) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string attribute = "a" + std::to_string(i) + "=" + std::to_string(i);
        text += " " + attribute;
        // kept is appended to rather than replaced, so several calls can build one expected list.
        kept.push_back(attribute);
    }
    return text;
}

// Of attributes with the same name only the first is kept, both for tags of a few attributes
// (each new name compared with the earlier ones) and for tags of many (looked up in an index).
TEST(Tokenizer, KeepsTheFirstOfDuplicateAttributesInTagsOfAnySize) {
    struct DuplicateCase {
        std::size_t distinct;
        std::string duplicates;
    };
    // Distinct counts range from 1 to 3000. The duplicates include names in another letter case
    // (A1, A99) and names without a value, and every one of them must be dropped.
    const DuplicateCase cases[] = {
        {1, " a0=x"},
        {2, " A1=x a0 a1=y"},
        {16, " a0=x a15=y"},
        {17, " a16=x a0=y"},
        {18, " a0=x a17=y a17=z"},
        {100, " a0=x a50=y A99=z a99"},
        {3000, " a2999=x a0=y a1500=z"},
    };
    Tokenizer tokenizer;
    for (const DuplicateCase& c : cases) {
        std::vector<std::string> kept;
        const std::string tag =
            "<p" + DistinctAttributes(c.distinct, kept) + c.duplicates + " new=1 new=2 a0=last>";
        // new=1 is the only attribute beyond the distinct ones expected to survive.
        kept.push_back("new=1");
        AttributeSink whole;
        tokenizer.Tokenize(tag, whole);
        ASSERT_EQ(whole.tags.size(), 1u) << c.distinct;
        EXPECT_EQ(whole.tags[0], kept) << c.distinct << " distinct, then" << c.duplicates;

        AttributeSink byByte;
        tokenizer.Begin(byByte);
        // Byte-by-byte feeding makes the duplicate check work on names that arrive across many
        // Feed calls.
        for (char byte : tag)
            tokenizer.Feed(std::string_view(&byte, 1));
        tokenizer.Finish();
        EXPECT_EQ(byByte.tags, whole.tags) << c.distinct << " fed byte by byte";
    }
}

// What the index knew of one tag must not drop the attributes of the next.
TEST(Tokenizer, ForgetsTheAttributeNamesOfTheTagBefore) {
    std::vector<std::string> many;
    std::vector<std::string> few;
    // Tags of 40, then 20, then 40 distinct names: the short middle tag would lose attributes if
    // the first tag's names lingered, and the third tag checks the same after a short one.
    const std::string page = "<p" + DistinctAttributes(40, many) + "><p" +
                             DistinctAttributes(20, few) + "><p" + DistinctAttributes(40, many) +
                             ">";
    Tokenizer tokenizer;
    AttributeSink sink;
    tokenizer.Tokenize(page, sink);
    ASSERT_EQ(sink.tags.size(), 3u);
    // many holds both 40-attribute lists back to back, so only its first half is the expected
    // list.
    EXPECT_EQ(sink.tags[0], std::vector<std::string>(many.begin(), many.begin() + 40));
    EXPECT_EQ(sink.tags[1], few);
    EXPECT_EQ(sink.tags[2], sink.tags[0]);
}

// One tag of very many distinct attributes: each new name checked against all earlier ones
// would cost 200 million comparisons here.
TEST(Tokenizer, ReadsATagOfTwentyThousandAttributes) {
    std::vector<std::string> kept;
    const std::string page = "<a href=x" + DistinctAttributes(20000, kept) + " href=y a7=z>t</a>";
    // href=x comes first in the tag; href=y and a7=z repeat earlier names and are dropped.
    kept.insert(kept.begin(), "href=x");
    Tokenizer tokenizer;
    AttributeSink sink;
    tokenizer.Tokenize(page, sink);
    ASSERT_EQ(sink.tags.size(), 1u);
    EXPECT_EQ(sink.tags[0], kept);
}

TEST(Tokenizer, CanLeaveStartTagsToTheCaller) {
    Tokenizer tokenizer;
    RecordingSink sink;
    TokenizerStart start;
    // With followStartTags off, <title> does not switch to text content, so <b> inside it is
    // reported as a tag.
    start.followStartTags = false;
    tokenizer.Tokenize("<title><b>x</b>", sink, start);
    EXPECT_EQ(sink.tokens, (std::vector<std::string>{"<title>", "<b>", "#x", "</b>", "EOF"}));
}

}  // namespace
}  // namespace tolvane::html
