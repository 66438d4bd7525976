#include "analysis/email/InternationalAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// The candidates of a text fed in pieces of `piece` bytes (0: scanned whole).
std::vector<std::string> Candidates(std::string_view text, std::size_t piece) {
    std::vector<std::string> found;
    InternationalAddressScanner scanner(
        [&](std::string_view candidate) { found.emplace_back(candidate); });
    if (piece == 0) {
        scanner.Scan(text);
        return found;
    }
    for (std::size_t at = 0; at < text.size(); at += piece)
        scanner.Feed(text.substr(at, piece));
    scanner.Finish();
    return found;
}

TEST(InternationalAddressScanner, FindsTheCandidatesWithLettersOutsideAsciiWhateverThePieces) {
    struct Row {
        const char* what;
        std::string text;
        std::vector<std::string> candidates;
    };
    std::string user65;
    while (user65.size() < 65)
        user65 += "\xC3\xBC";  // ü
    const Row rows[] = {
        {"German", "Schreiben Sie an müller@bücher.de.", {"müller@bücher.de"}},
        {"Chinese", "联系 用户@例子.广告 谢谢", {"用户@例子.广告"}},
        {"Greek", "δοκιμή@παράδειγμα.δοκιμή", {"δοκιμή@παράδειγμα.δοκιμή"}},
        {"a user part glued to a letter",
         "von jürgen.weber@weber-bau.de",
         {"jürgen.weber@weber-bau.de"}},
        {"an ideographic full stop ends it", "info@bücher.de。次", {"info@bücher.de"}},
        {"quotation marks are no letters", "«anna@bücher.de»", {"anna@bücher.de"}},
        {"an all-ASCII address is left to the ASCII scan",
         "anna@example.com and b@xn--p1ai.ru",
         {}},
        {"a user part longer than 64 bytes", user65 + "@bücher.de", {}},
        {"no user part", "@bücher.de", {}},
    };
    for (const Row& row : rows) {
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            EXPECT_EQ(Candidates(row.text, piece), row.candidates)
                << row.what << ", pieces of " << piece;
        }
    }
}

TEST(InternationalAddress, ShowsTheDomainInULabelsAndAsksInALabels) {
    struct Row {
        const char* address;
        std::optional<std::string> shown;
    };
    const Row rows[] = {
        {"info@xn--bcher-kva.de", "info@bücher.de"},
        {"info@BÜCHER.de", "info@bücher.de"},
        {"info@bücher．de", "info@bücher.de"},  // a full-width full stop
        {"用户@例子.广告", "用户@例子.广告"},
        {"Info@Sub.XN--P1AI", "Info@sub.рф"},
        {"a@-bad-.de", std::nullopt},
        {"a@bü cher.de", std::nullopt},
        {"no-at-sign", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WithUnicodeDomain(row.address), row.shown) << row.address;

    EXPECT_EQ(AsciiDomainName("Bücher.de"), "xn--bcher-kva.de");
    EXPECT_EQ(AsciiDomainName("中国"), "xn--fiqs8s");
    EXPECT_EQ(AsciiDomainName("example.com"), "example.com");
    EXPECT_EQ(AsciiDomainName(""), std::nullopt);

    EXPECT_TRUE(HasInternationalDomain("a@xn--bcher-kva.de"));
    EXPECT_TRUE(HasInternationalDomain("a@sub.XN--p1ai"));
    EXPECT_TRUE(HasInternationalDomain("a@bücher.de"));
    EXPECT_FALSE(HasInternationalDomain("jürgen@example.com"));
    EXPECT_FALSE(HasInternationalDomain("a@axn--b.com"));
}

}  // namespace
}  // namespace tolvane
