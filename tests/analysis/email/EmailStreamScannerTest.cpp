/*
 * Checks that EmailStreamScanner, fed a text in chunks, reports exactly what a single pass over
 * the whole text reports. ForEachAddressInText is the reference for the addresses, and
 * EmailPattern::ForEach is the reference for the bytes kept before and after each one. Random
 * chunk sizes, zero included, put chunk boundaries at every position over many rounds. Other tests
 * check that Finish leaves no held bytes for the next text. They also check that a run of letters
 * longer than kLongestRun is dropped while HeldBytes stays within that limit.
 */
#include "analysis/email/EmailStreamScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "analysis/email/AddressInText.h"

namespace tolvane {
namespace {

// The first argument is default-constructed, so this whole-text pass is the expected result for a
// scanner given only a one-argument callback.
std::vector<std::string> WholeTextMatches(std::string_view text) {
    std::vector<std::string> found;
    ForEachAddressInText({}, text, [&](EmailMatch m) { found.emplace_back(m.In(text)); });
    return found;
}

std::vector<std::string> ChunkedMatches(std::string_view text, std::mt19937& random,
                                        std::size_t maxChunk) {
    std::vector<std::string> found;
    EmailStreamScanner scanner([&](std::string_view address) { found.emplace_back(address); });
    // The distribution includes 0, so empty Feed calls are exercised too.
    std::uniform_int_distribution<std::size_t> size(0, maxChunk);
    for (std::size_t at = 0; at < text.size();) {
        // std::min shrinks the last chunk to what remains, so the loop ends exactly at
        // text.size().
        std::size_t n = std::min(size(random), text.size() - at);
        scanner.Feed(text.substr(at, n));
        at += n;
    }
    // Finish reports an address that runs up to the end of the text and so was still held.
    scanner.Finish();
    return found;
}

TEST(EmailStreamScanner, ChunkedTextGivesTheWholeTextMatches) {
    // Some texts put the deciding bytes in front of an address, such as an escape or a byte
    // outside ASCII. Those bytes can land in an earlier chunk than the address itself.
    const std::string texts[] = {
        "a@b.cc d@e.ff",
        "long.user.name@very-long-domain.example.co.uk, next@x.org.",
        "a@b@c.d x.y@z a@b.@c.d ...joe@x.com foo@bar..com",
        "a@b.c.@d.e@f.g h@i.j",
        std::string("zero\0a@b.com\0", 14),
        "@@@@a@b.c",
        "nothing here",
        // The bytes before an address decide whether it is one; they may stand in an earlier
        // chunk than the address.
        "x%20info@site.org a%b@c.de %2B%20z@y.org %41@b.cc",
        "j\xC3\xBCrgen@weber-bau.de \xE2\x80\x9Cinfo@site.org\xE2\x80\x9D",
        "ab\xF0\x9F\x98\x80smile@x.org \xFC@@q@r.st \xE8\x81\x94x@y.cn",
    };
    // A fixed seed makes any failing split repeat from run to run.
    std::mt19937 random(7);
    for (const std::string& text : texts) {
        auto expected = WholeTextMatches(text);
        // A maximum of 1 puts a boundary between every pair of bytes, and 64 often feeds a whole
        // text in one or two chunks.
        for (std::size_t maxChunk : {1u, 2u, 3u, 7u, 64u}) {
            for (int round = 0; round < 20; ++round) {
                ASSERT_EQ(ChunkedMatches(text, random, maxChunk), expected)
                    << "'" << text << "' in chunks of up to " << maxChunk;
            }
        }
    }
}

// Each address with the bytes around it, as "before|address|after".
std::vector<std::string> WholeTextContexts(std::string_view text) {
    std::vector<std::string> found;
    constexpr std::size_t n = EmailStreamScanner::kContextBytes;
    EmailPattern::ForEach(text, [&](EmailMatch m) {
        // The before-window is clamped at the start of the text. For example, a match at offset 3
        // with n larger than 3 takes its before bytes from offset 0.
        const std::size_t from = m.begin < n ? 0 : m.begin - n;
        found.push_back(std::string(text.substr(from, m.begin - from)) + "|" +
                        std::string(m.In(text)) + "|" +
                        std::string(text.substr(m.end, EmailStreamScanner::kAfterBytes)));
    });
    return found;
}

std::vector<std::string> ChunkedContexts(std::string_view text, std::mt19937& random,
                                         std::size_t maxChunk) {
    std::vector<std::string> found;
    // The three-argument callback also receives the bytes before and after each address, which the
    // junk rules need.
    EmailStreamScanner scanner(
        [&](std::string_view address, std::string_view before, std::string_view after) {
            found.push_back(std::string(before) + "|" + std::string(address) + "|" +
                            std::string(after));
        });
    std::uniform_int_distribution<std::size_t> size(0, maxChunk);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t n = std::min(size(random), text.size() - at);
        scanner.Feed(text.substr(at, n));
        at += n;
    }
    scanner.Finish();
    return found;
}

// The junk rules read the bytes around an address (git@host:path, https://token@host/,
// @name@host), so a chunk boundary next to it must not hide them.
TEST(EmailStreamScanner, GivesTheBytesAroundEachAddressWhereverTheChunksEnd) {
    const std::string texts[] = {
        "clone git@github.com:owner/repo.git now",
        "see https://token@gitlab.com/x and ftp://anonymous@ftp.site.org/",
        "follow @anna@mastodon.social or mail a@b.co: today",
        "a@b.co:x:c@d.ee: e@f.gg:",
        "x@y.zz",
    };
    std::mt19937 random(11);
    for (const std::string& text : texts) {
        const auto expected = WholeTextContexts(text);
        for (std::size_t maxChunk : {1u, 2u, 3u, 5u, 64u}) {
            for (int round = 0; round < 20; ++round) {
                ASSERT_EQ(ChunkedContexts(text, random, maxChunk), expected)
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

// Feeds the text in chunks of the size the file search reads, noting the most the scanner held.
struct FedInChunks {
    std::vector<std::string> found;
    std::size_t mostHeld = 0;
};

FedInChunks FeedInChunks(std::string_view text, std::size_t chunk) {
    FedInChunks fed;
    EmailStreamScanner scanner([&](std::string_view address) { fed.found.emplace_back(address); });
    for (std::size_t at = 0; at < text.size(); at += chunk) {
        scanner.Feed(text.substr(at, chunk));
        // HeldBytes is sampled after every Feed, which is when the scanner holds the most.
        fed.mostHeld = std::max(fed.mostHeld, scanner.HeldBytes());
    }
    scanner.Finish();
    return fed;
}

// The first chunk boundary falls well inside the long runs below, since each run is longer than
// one chunk.
constexpr std::size_t kChunk = 256 * 1024;

TEST(EmailStreamScanner, ARunOfLettersTooLongToBeAnAddressIsDroppedAndNeverHeldWhole) {
    const std::size_t longest = EmailStreamScanner::kLongestRun;
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a run of 3 MiB between two addresses",
         "before@x.org " + std::string(3 * longest, 'a') + "@b.com after@y.org",
         {"before@x.org", "after@y.org"}},
        {"a run that ends the text",
         "first@x.org\n" + std::string(2 * longest, 'q'),
         {"first@x.org"}},
        {"a run that ends a chunk and grows past the limit in the next ones",
         std::string(kChunk - 10, 'b') + " " + std::string(longest, 'z') + "@c.com next@z.org",
         {"next@z.org"}},
    };
    for (const Case& test : cases) {
        const FedInChunks fed = FeedInChunks(test.text, kChunk);
        EXPECT_EQ(fed.found, test.expected) << test.what;
        // Holding at most kLongestRun bytes shows that a long run is let go as it grows, not
        // buffered whole.
        EXPECT_LE(fed.mostHeld, longest) << test.what;
    }
}

TEST(EmailStreamScanner, ARunJustUnderTheLimitAcrossChunksIsScannedAsTheWholeText) {
    // 64 bytes under the limit leaves room for the "@" and domain, so this address must still be
    // found although it spans several chunks.
    const std::string run(EmailStreamScanner::kLongestRun - 64, 'm');
    const std::string text = "one@x.org " + run + "@long.example.com two@y.org";
    const FedInChunks fed = FeedInChunks(text, kChunk);
    EXPECT_EQ(fed.found, WholeTextMatches(text));
    ASSERT_EQ(fed.found.size(), 3U);
    EXPECT_EQ(fed.found[1], run + "@long.example.com");
}

}  // namespace
}  // namespace tolvane
