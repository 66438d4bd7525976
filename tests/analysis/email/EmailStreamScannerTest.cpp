#include "analysis/email/EmailStreamScanner.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "analysis/email/EmailPattern.h"

namespace tolvane {
namespace {

std::vector<std::string> WholeTextMatches(std::string_view text) {
    std::vector<std::string> found;
    EmailPattern::ForEach(text, [&](EmailMatch m) { found.emplace_back(m.In(text)); });
    return found;
}

std::vector<std::string> ChunkedMatches(std::string_view text, std::mt19937& random,
                                        std::size_t maxChunk) {
    std::vector<std::string> found;
    EmailStreamScanner scanner([&](std::string_view address) { found.emplace_back(address); });
    std::uniform_int_distribution<std::size_t> size(0, maxChunk);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t n = std::min(size(random), text.size() - at);
        scanner.Feed(text.substr(at, n));
        at += n;
    }
    scanner.Finish();
    return found;
}

TEST(EmailStreamScanner, ChunkedTextGivesTheWholeTextMatches) {
    const std::string texts[] = {
        "a@b.cc d@e.ff",
        "long.user.name@very-long-domain.example.co.uk, next@x.org.",
        "a@b@c.d x.y@z a@b.@c.d ...joe@x.com foo@bar..com",
        "a@b.c.@d.e@f.g h@i.j",
        std::string("zero\0a@b.com\0", 14),
        "@@@@a@b.c",
        "nothing here",
    };
    std::mt19937 random(7);
    for (const std::string& text : texts) {
        auto expected = WholeTextMatches(text);
        for (std::size_t maxChunk : {1u, 2u, 3u, 7u, 64u}) {
            for (int round = 0; round < 20; ++round) {
                ASSERT_EQ(ChunkedMatches(text, random, maxChunk), expected)
                    << "'" << text << "' in chunks of up to " << maxChunk;
            }
        }
    }
}

TEST(EmailStreamScanner, IsReusableAfterFinish) {
    std::vector<std::string> found;
    EmailStreamScanner scanner([&](std::string_view address) { found.emplace_back(address); });
    scanner.Feed("tail@one.com");
    scanner.Finish();
    scanner.Feed("x@y");
    scanner.Finish();
    scanner.Feed(".zz");
    scanner.Finish();
    EXPECT_EQ(found, (std::vector<std::string>{"tail@one.com"}));
}

}  // namespace
}  // namespace tolvane
