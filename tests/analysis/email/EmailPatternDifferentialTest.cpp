#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "analysis/email/EmailPattern.h"

namespace tolvane {
namespace {

using Matches = std::vector<std::pair<std::size_t, std::size_t>>;

Matches ScannerMatches(const std::string& text) {
    Matches found;
    EmailPattern::ForEach(text, [&](EmailMatch m) { found.emplace_back(m.begin, m.end); });
    return found;
}

Matches RegexMatches(const std::regex& expression, const std::string& text) {
    Matches found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
         it != std::sregex_iterator(); ++it) {
        auto begin = static_cast<std::size_t>(it->position(0));
        found.emplace_back(begin, begin + static_cast<std::size_t>(it->length(0)));
    }
    return found;
}

// Random short texts over an alphabet dense in the pattern's own characters must give exactly
// the matches of the regular expression it replaces.
TEST(EmailPatternDifferential, AgreesWithStdRegexOnRandomTexts) {
    const std::regex expression(std::string(EmailPattern::kExpression), std::regex::ECMAScript);
    // Label characters weigh most, then dots and "@", then bytes that end a run.
    const std::string alphabet = std::string("abxyzAQZ0189_-abxyzAQZ0189_-.....@@@ ") +
                                 std::string(1, '\0') + "\xC3\xA9,;<>\t";
    // Half of the texts are glued from fragments of addresses, so that near misses are common.
    const std::string fragments[] = {"a@b", ".c", "@", "..", "x.y", "-", "_q@", ".", "9"};
    std::mt19937 random(20261216);
    std::uniform_int_distribution<std::size_t> length(0, 24);
    std::uniform_int_distribution<std::size_t> pickChar(0, alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> pickFragment(0, std::size(fragments));
    int withMatches = 0;
    for (int round = 0; round < 200000; ++round) {
        std::string text;
        std::size_t pieces = length(random);
        for (std::size_t i = 0; i < pieces; ++i) {
            std::size_t fragment = round % 2 == 0 ? std::size(fragments) : pickFragment(random);
            if (fragment == std::size(fragments)) {
                text += alphabet[pickChar(random)];
            } else {
                text += fragments[fragment];
            }
        }
        Matches expected = RegexMatches(expression, text);
        withMatches += expected.empty() ? 0 : 1;
        ASSERT_EQ(ScannerMatches(text), expected) << "text: '" << text << "'";
    }
    // The alphabet must actually produce addresses, or the comparison proves nothing.
    EXPECT_GT(withMatches, 20000);
}

}  // namespace
}  // namespace tolvane
