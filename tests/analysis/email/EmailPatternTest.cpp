/*
 * Tests EmailPattern on its own. ForEach should report every match in a text, in order. FindNext
 * should search from a given offset, and MatchesWhole should accept only a string that is exactly
 * one address. The case table pins where matches begin and end, including near misses such as
 * doubled dots, chains of "@" and bytes that split runs. The last test checks that a long run with
 * many "@" is still scanned in linear time.
 */
#include "analysis/email/EmailPattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane {
namespace {

// Each match is copied out as text through In(text), so the cases compare strings in the order
// ForEach reports them rather than byte offsets.
std::vector<std::string> AllMatches(std::string_view text) {
    std::vector<std::string> found;
    EmailPattern::ForEach(text, [&](EmailMatch m) { found.emplace_back(m.In(text)); });
    return found;
}

struct ScanCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

TEST(EmailPattern, FindsAddressesAsTheExpressionDoes) {
    // Each case carries a name, so a failing EXPECT_EQ says which text broke. An empty expected
    // list means the text must give no match at all.
    const ScanCase cases[] = {
        {"plain", "write to john@example.com today", {"john@example.com"}},
        {"full stop after address", "Mail anna.b@mail.example.org.", {"anna.b@mail.example.org"}},
        {"three dots before", "see ...joe@x.com", {"...joe@x.com"}},
        {"domain without dot", "user@localhost and a@b", {}},
        {"single letter label", "x@y.z", {"x@y.z"}},
        {"upper case kept", "Jane@Example.COM", {"Jane@Example.COM"}},
        {"double dot ends domain", "foo@bar..com", {}},
        {"dot then label continues", "foo@bar.c..com", {"foo@bar.c"}},
        {"leading at sign", "@word a@b.c", {"a@b.c"}},
        {"chain of at signs", "a@b@c.d", {"b@c.d"}},
        {"failed domain leaves user run", "a@b.@c.d", {"b.@c.d"}},
        {"search resumes after match", "a@b.c.@d.e", {"a@b.c", ".@d.e"}},
        {"hyphen and underscore", "x_y-z@my-host_1.co-uk", {"x_y-z@my-host_1.co-uk"}},
        {"entity is not an at", "jane&#64;example.org", {}},
        {"retina image name", "logo@2x.png", {"logo@2x.png"}},
        {"zero byte separates", std::string("a\0b@c.de\0", 9), {"b@c.de"}},
        {"high bytes separate", "\xC3\xA9me@ex.fr", {"me@ex.fr"}},
        {"two in a row", "a@b.cc,d@e.ff", {"a@b.cc", "d@e.ff"}},
        {"end of text after dot", "a@b.c.", {"a@b.c"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AllMatches(c.text), c.expected) << c.name;
    }
}

TEST(EmailPattern, FindNextStartsAtTheGivenOffset) {
    std::string text = "ab@cd.ef";
    // Starting at offset 1 skips the "a", so the match begins at "b".
    auto match = EmailPattern::FindNext(text, 1);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->In(text), "b@cd.ef");
    // From offset 3 the search sees only "cd.ef", which has no "@", so nothing is found.
    EXPECT_FALSE(EmailPattern::FindNext(text, 3));
}

TEST(EmailPattern, MatchesWholeOnlyForOneCompleteAddress) {
    EXPECT_TRUE(EmailPattern::MatchesWhole("john@example.com"));
    EXPECT_FALSE(EmailPattern::MatchesWhole("john@example.com "));
    EXPECT_FALSE(EmailPattern::MatchesWhole("<john@example.com>"));
    EXPECT_FALSE(EmailPattern::MatchesWhole("john@example"));
    EXPECT_FALSE(EmailPattern::MatchesWhole(""));
}

TEST(EmailPattern, LongRunsStayLinear) {
    // Many "@" in a long run of user characters: a backtracking matcher would go quadratic.
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "ab@cd";
    text += ".ef";
    auto found = AllMatches(text);
    ASSERT_EQ(found.size(), 1u);
    // The user run of the last "@" is the "cd" of the previous repeat plus "ab". Every earlier "@"
    // is followed by "cdab", which has no dot before the next "@", so it gives no match.
    EXPECT_EQ(found[0], "cdab@cd.ef");
}

}  // namespace
}  // namespace tolvane
