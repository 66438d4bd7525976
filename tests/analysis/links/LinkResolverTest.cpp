/*
 * Pins down link resolution with table-driven gtest cases. ResolveLink joins a link target to the
 * address of the page it was found on. NormaliseLink also escapes spaces and drops the fragment,
 * and CountParentSteps and TrimPath are the helpers relative targets depend on. CleanEngineLink
 * unwraps an address embedded in another. A final randomized test checks which targets are taken
 * as absolute against a slower definition built on SplitUrl and PosFrom.
 */
#include "analysis/links/LinkResolver.h"

#include <gtest/gtest.h>

#include <random>

#include "analysis/TextHelpers.h"
#include "analysis/links/UrlParts.h"

namespace tolvane {
namespace {

// Shared page address. Its folder is /a/b/ and its document is page.html, so a bare target lands
// in /a/b/ and each ../ removes one folder from that.
constexpr const char* kPage = "http://h/a/b/page.html";

// One case: the page address, the target as written, and the expected result, where an empty
// expected string means the target resolves to nothing. The name is streamed into the failure
// message so a failing row identifies itself.
struct ResolveRow {
    const char* name;
    const char* page;
    const char* target;
    const char* expected;
};

TEST(ResolveLink, JoinsTargetsToThePageAddress) {
    const ResolveRow rows[] = {
        {"file in the page's folder", kPage, "x.html", "http://h/a/b/x.html"},
        {"dot slash", kPage, "./x.html", "http://h/a/b/x.html"},
        {"site root", kPage, "/x.html", "http://h/x.html"},
        {"slash alone", kPage, "/", "http://h/"},
        {"protocol relative", kPage, "//cdn/x.js", "http://cdn/x.js"},
        {"one folder up", kPage, "../x.html", "http://h/a/x.html"},
        {"two folders up", "http://h/a/b/c/p.html", "../../x", "http://h/a/x"},
        {"more steps than folders", kPage, "../../../../x.html", "http://h/x.html"},
        {"fragment only", kPage, "#top", kPage},
        {"empty", kPage, "", ""},
        {"hidden name", kPage, ".hidden", ""},
        {"dot alone", kPage, ".", ""},
        {"two dots without slash", kPage, "..x", "http://h/a/b/..x"},
        {"address in the query", kPage, "page.php?u=http://x/",
         "http://h/a/b/page.php?u=http://x/"},
        {"last segment without dot is a folder", "http://h/a/b", "x.html", "http://h/a/b/x.html"},
        {"up from a folder page", "http://h/a/b", "../x", "http://h/a/x"},
        {"page query ignored", "http://h/a/list.php?dir=/b/c", "x.html", "http://h/a/x.html"},
        {"page fragment ignored", "http://h/a/b#c", "x", "http://h/a/b/x"},
        {"page without path", "http://h", "x", "http://h/x"},
        {"port kept at root", "http://h:8080/a/", "/x", "http://h:8080/x"},
        {"port kept in folder", "http://h:8080/a/", "y", "http://h:8080/a/y"},
        {"user information dropped", "http://user:pass@h/a/", "x", "http://h/a/x"},
        {"backslashed page", "http:\\\\h\\a\\p.html", "x", "http://h/a/x"},
        {"secure page", "https://s/a/p.html", "x", "https://s/a/x"},
        {"secure page, protocol relative", "https://s/a/p.html", "//cdn/x", "https://cdn/x"},
    };
    // EXPECT_EQ rather than ASSERT_EQ lets every row run after a failure.
    for (const auto& row : rows) {
        EXPECT_EQ(ResolveLink(row.page, row.target), row.expected) << row.name;
    }
}

// Absolute targets and any target containing mailto in any letter case come back byte for byte,
// with spaces, fragments and backslashes kept. A protocol of one to five letters before ://
// counts.
TEST(ResolveLink, KeepsAbsoluteAndMailtoTargetsAsWritten) {
    const ResolveRow rows[] = {
        {"ftp", kPage, "ftp://f/x", "ftp://f/x"},
        {"http", kPage, "http://x/y z#f", "http://x/y z#f"},
        {"https", kPage, "https://x/y", "https://x/y"},
        {"https on a secure page", "https://s/", "https://x/y", "https://x/y"},
        {"http with backslashes", kPage, "http:\\\\x\\y", "http:\\\\x\\y"},
        {"https with backslashes", kPage, "https:\\\\x\\y", "https:\\\\x\\y"},
        {"five-letter protocol", kPage, "abcde://x", "abcde://x"},
        {"one-letter protocol", kPage, "a://x", "a://x"},
        {"mailto in any case", kPage, "MailTo:a@b.com", "MailTo:a@b.com"},
        {"mailto anywhere", kPage, "x/mailto:a@b.com", "x/mailto:a@b.com"},
        // The separator is searched as written: written with backslashes it is not found, so
        // the link counts as absolute even though the address stands in its query.
        {"backslashed address in query", kPage, "p.php?u=http:\\\\x", "p.php?u=http:\\\\x"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ResolveLink(row.page, row.target), row.expected) << row.name;
    }
}

TEST(ResolveLink, ProtocolOfSixLettersIsJoinedToTheFolder) {
    EXPECT_EQ(ResolveLink(kPage, "abcdef://x"), "http://h/a/b/abcdef://x");
    EXPECT_EQ(ResolveLink(kPage, "://x"), "http://h/a/b/://x") << "no protocol before ://";
}

TEST(NormaliseLink, EscapesSpacesAndDropsTheFragment) {
    const ResolveRow rows[] = {
        {"relative with space and fragment", kPage, "my page.html#s2",
         "http://h/a/b/my%20page.html"},
        {"absolute with space and fragment", kPage, "http://x/a b#c", "http://x/a%20b"},
        {"fragment only on a page with a fragment", "http://h/a/p.html#old", "#top",
         "http://h/a/p.html"},
        {"unresolvable", kPage, ".hidden", ""},
        {"fragment in the page folder", "http://h/a#b/c.html", "x", "http://h/a"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(NormaliseLink(row.page, row.target), row.expected) << row.name;
    }
}

// Counting runs up to the last ../ even across a named folder, so ../a/../x gives 2. With no
// slash, ..x gives 0.
TEST(CountParentSteps, CountsUpToTheLastParentStep) {
    struct Row {
        const char* target;
        std::size_t expected;
    };
    const Row rows[] = {
        {"", 0},     {"x", 0},       {"..x", 0},       {"../", 1},
        {"../x", 1}, {"../../x", 2}, {"../a/../x", 2}, {"../../../../x.html", 4},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CountParentSteps(row.target), row.expected) << row.target;
    }
}

// Removes n trailing folders from a path ending in /, never going above the root: /a/b/ less 5 is
// /. Runs of slashes count as one, so //a//b/ less 1 is /a/.
TEST(TrimPath, DropsTheLastSegments) {
    struct Row {
        const char* path;
        std::size_t n;
        const char* expected;
    };
    const Row rows[] = {
        {"/a/b/", 0, "/a/b/"}, {"/a/b/", 1, "/a/"}, {"/a/b/", 2, "/"},     {"/a/b/", 5, "/"},
        {"/", 0, "/"},         {"/", 1, "/"},       {"//a//b/", 1, "/a/"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TrimPath(row.path, row.n), row.expected) << row.path << " less " << row.n;
    }
}

TEST(CleanEngineLink, UnwrapsTheLastEmbeddedAddress) {
    struct Row {
        const char* name;
        const char* address;
        const char* expected;
    };
    const Row rows[] = {
        {"redirect keeps the tail", "http://e/url?q=http%3A%2F%2Ft%2Fp&x=1", "http://t/p&x=1"},
        {"plain address unchanged", "http://t/p", "http://t/p"},
        {"secure address unchanged", "https://t/p", "https://t/p"},
        {"unchanged address stays undecoded", "http://e/a%41", "http://e/a%41"},
        {"embedded secure address", "http://e/url?q=https%3A%2F%2Ft%2Fp", "https://t/p"},
        {"secure engine, plain target", "https://e/url?q=http%3A%2F%2Ft%2Fp", "http://t/p"},
        {"plain after secure", "http://e/r?a=https%3A%2F%2Fx%2F&b=http%3A%2F%2Fy%2F", "http://y/"},
        {"secure after plain", "http://e/r?a=http%3A%2F%2Fx%2F&b=https%3A%2F%2Fy%2F", "https://y/"},
        {"last of several", "http://e/?u=http://a/?v=http://b", "http://b"},
        {"decoded space escaped", "http://e/?u=http%3A%2F%2Ft%2Fa%20b", "http://t/a%20b"},
        {"letter case significant", "http://e/?u=HTTP%3A%2F%2Ft", "http://e/?u=HTTP%3A%2F%2Ft"},
        {"plain at position 6", "abcdehttp://x", "http://x"},
        {"plain at position 5", "abcdhttp://x", "abcdhttp://x"},
        {"secure at position 6", "abcdehttps://x", "https://x"},
        {"secure at position 5", "abcdhttps://x", "abcdhttps://x"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CleanEngineLink(row.address), row.expected) << row.name;
    }
}

// Which links resolution takes as absolute, stated the long way: SplitUrl finds a protocol, and
// the "://" as written (if any) lies within the first six characters. The resolver answers the
// same without splitting; random links over the bytes that matter must agree.
TEST(ResolveLink, TakesAsAbsoluteExactlyTheLinksWithAProtocolNearTheStart) {
    // SplitUrl must find a protocol, and the position PosFrom reports for :// must not exceed 6,
    // the same bound the rows above show.
    const auto absoluteTheLongWay = [](std::string_view target) {
        return !SplitUrl(target).protocol.empty() && PosFrom("://", target, 1, false) <= 6;
    };
    // A fixed seed makes the targets the same on every run, so a failing target can be reproduced.
    std::mt19937 random(20261216);
    // Only bytes that can sway the verdict: colon, both slash kinds, a few letters, dot, query and
    // fragment marks.
    const std::string alphabet = ":/\\ahx.?#";
    for (int round = 0; round < 200000; ++round) {
        std::string target;
        // Lengths from 0 to 11 let :// fall on either side of the six-character bound.
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            target += alphabet[random() % alphabet.size()];
        // An absolute link comes back as written; any other becomes a longer address or nothing.
        const std::string resolved = ResolveLink(kPage, target);
        // Empty and fragment-only targets follow their own rules, checked in the tables above, so
        // they are left out here.
        if (target.empty() || target.front() == '#') continue;
        // Coming back unchanged and non-empty marks an absolute target, since a relative one gains
        // the page folder or becomes empty.
        EXPECT_EQ(resolved == target && !resolved.empty(), absoluteTheLongWay(target))
            << "'" << target << "' resolved to '" << resolved << "'";
    }
}

}  // namespace
}  // namespace tolvane
