#include "analysis/email/RenderedTextScanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// Feeds the text in pieces of the given sizes (0: whole); "|" in the text stands for a Break().
std::vector<std::string> Scan(std::string_view text, const std::vector<std::size_t>& pieceSizes) {
    std::vector<std::string> found;
    RenderedTextScanner scanner([&](std::string_view address) { found.emplace_back(address); });
    std::size_t piece = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '|') {
            scanner.Break();
            ++at;
            continue;
        }
        std::size_t end = text.find('|', at);
        if (end == std::string_view::npos) end = text.size();
        const std::size_t size = pieceSizes.empty() ? 0 : pieceSizes[piece++ % pieceSizes.size()];
        if (size != 0) end = std::min(end, at + size);
        scanner.Feed(text.substr(at, end - at));
        at = end;
    }
    scanner.Finish();
    return found;
}

struct ScanCase {
    const char* name;
    std::string text;
    std::vector<std::string> addresses;
};

const ScanCase kCases[] = {
    {"square brackets with spaces", "Mail anna [at] example [dot] com today", {"anna@example.com"}},
    {"round brackets without spaces", "max(at)example(dot)com", {"max@example.com"}},
    {"braces in capitals", "NED {AT} EXAMPLE {DOT} ORG", {"NED@EXAMPLE.ORG"}},
    {"spaces inside the brackets", "ola [ at ]\texample [ dot ] com", {"ola@example.com"}},
    {"line breaks around", "pia\n[at]\nexample.com", {"pia@example.com"}},
    {"no-break spaces around",
     "rob\xC2\xA0[at]\xC2\xA0"
     "example\xC2\xA0(dot)\xC2\xA0net",
     {"rob@example.net"}},
    {"dots in the user part",
     "sam [dot] berg (at) mail [dot] example [dot] org",
     {"sam.berg@mail.example.org"}},
    {"a plain address", "write to tia@example.com.", {"tia@example.com"}},
    {"bare at and dot words when both are there",
     "uma at example dot com, meet at noon",
     {"uma@example.com"}},
    {"a bare at alone, or after a pronoun, stays a word",
     "meet at noon, uma at example.com, find us at example dot com",
     {}},
    {"capitals and d0t", "Info AT Site D0T co DOT uk", {"Info@Site.co.uk"}},
    {"a spaced @ and .",
     "ivy @ example . org and joe @ example.net",
     {"ivy@example.org", "joe@example.net"}},
    {"underscores",
     "ada_at_example_dot_com and bo_AT_example.org",
     {"ada@example.com", "bo@example.org"}},
    {"angle brackets and d0t in brackets", "kim<at>example<d0t>com", {"kim@example.com"}},
    {"a bracketed at and a bare dot", "lee [at] example dot com", {"lee@example.com"}},
    {"no public suffix, no address",
     "file_at_home_dot_png, look at this dot matrix, a @ b . c",
     {}},
    {"punctuation ends the domain",
     "write eva at example dot com. Dot net is",
     {"eva@example.com"}},
    {"a break parts a spelled address", "uma at|example dot com ivy @ example|. org", {}},
    {"a bracket of another word", "x [atom] y [dott] z (a t) vic@example.com", {"vic@example.com"}},
    {"the letters of a bracket that holds no word are text",
     "[atom@example.com]",
     {"atom@example.com"}},
    {"brackets must pair", "wes [at) example [dot} com", {}},
    {"a bracketed word without an address", "[at] the door", {}},
    {"a break parts the address", "xia [at]|example.com yan|[at] example.com", {}},
    {"a break ends an unfinished bracket", "zoe [a|t] example.com", {}},
    {"a no-break space lead byte that is not one", "amy\xC2\xA9[at]example.com", {}},
    {"a bracket right before a bracketed word", "bo[[at]example.com cal[(at)example.com", {}},
};

TEST(RenderedTextScanner, FindsBracketedAtAndDotFedWholeByteByByteAndInRandomPieces) {
    std::mt19937 random(18);
    for (const ScanCase& c : kCases) {
        EXPECT_EQ(Scan(c.text, {}), c.addresses) << c.name << ", whole";
        EXPECT_EQ(Scan(c.text, {1}), c.addresses) << c.name << ", byte by byte";
        for (int round = 0; round < 20; ++round) {
            std::vector<std::size_t> sizes(8);
            for (std::size_t& size : sizes)
                size = std::uniform_int_distribution<std::size_t>(1, 6)(random);
            EXPECT_EQ(Scan(c.text, sizes), c.addresses) << c.name << ", round " << round;
        }
    }
}

TEST(RenderedTextScanner, IsReusableAfterFinishAndReset) {
    std::vector<std::string> found;
    RenderedTextScanner scanner([&](std::string_view address) { found.emplace_back(address); });
    scanner.Feed("ann [at");
    scanner.Finish();
    scanner.Feed("] example.com bea [at");
    scanner.Reset();
    scanner.Feed("] example.com cy [at] example.com");
    scanner.Finish();
    EXPECT_EQ(found, (std::vector<std::string>{"cy@example.com"}));
}

}  // namespace
}  // namespace tolvane
