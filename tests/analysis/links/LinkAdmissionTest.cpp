/*
 * Tests link admission for a crawl. IsOtherSite decides whether two addresses belong to different
 * sites, IsBinaryLink checks an address's extension against the built-in binary list, and
 * UrlFilterAccepts applies word filters. AdmitPageLinks resolves a page's links and queues those
 * that pass all rules as depth!address entries. The fixture holds rules, extensions and a visited
 * list that tests adjust before calling Admit, which builds a fresh LinkQueue each time and
 * returns its entries in order.
 */
#include "analysis/links/LinkAdmission.h"

#include <gtest/gtest.h>

#include "analysis/lists/BuiltinLists.h"

namespace tolvane {
namespace {

std::vector<std::string> Entries(const SortedStringList& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

class LinkAdmissionTest : public ::testing::Test {
  protected:
    // Each call gets an empty queue, so only this page's links appear, while visited persists
    // across calls within one test.
    std::vector<std::string> Admit(std::string_view page, int depth,
                                   const std::vector<std::string>& links) {
        LinkQueue queue;
        AdmitPageLinks(rules, extensions, page, depth, links, visited, queue);
        return Entries(queue.Entries());
    }

    // Default rules: the start address and one site-filter word; tests change limits and other
    // fields before calling Admit.
    AdmissionRules rules = [] {
        AdmissionRules r;
        r.startingAddress = "http://example.com/";
        r.siteFilter = SubstringList{"bigsocial.example"};
        return r;
    }();
    SortedStringList extensions = MakeBinaryExtensions();
    SortedStringList visited;
};

TEST(IsOtherSite, SubdomainsAndWwwAreTheSameSite) {
    struct Row {
        const char* a;
        const char* b;
        bool other;
    };
    // Rows show case-sensitive hosts and containment: a host that contains the other, with or
    // without www or a port, counts as the same site, even xa.com.evil for a.com; an empty address
    // is another site.
    const Row rows[] = {
        {"http://example.com/", "http://www.example.com/x", false},
        {"http://example.com/", "http://shop.example.com/x", false},
        {"http://WWW.example.com/", "http://example.com/", false},
        {"http://example.com/", "http://example.org/", true},
        {"http://example.com/", "http://Example.com/", true},  // hosts compare exactly
        {"http://example.com/", "", true},
        {"http://example.com:8080/", "http://example.com/", false},
        {"http://a.com/", "http://xa.com.evil/", false},  // containment is all it takes
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsOtherSite(row.a, row.b), row.other) << row.b;
}

TEST(IsBinaryLink, ExtensionIsEverythingAfterTheFirstDot) {
    SortedStringList extensions = MakeBinaryExtensions();
    struct Row {
        const char* address;
        bool binary;
    };
    // Extension matching ignores letter case and stops at the query: photo.JPG is binary,
    // pkg.tar.gz gives tar.gz, which the list does not match, and get.php?f=a.zip is judged by
    // php, not by the zip in its query.
    const Row rows[] = {
        {"http://h/photo.JPG", true},
        {"http://h/a/song.mp3", true},
        {"http://h/pkg.tar.gz", false},
        {"http://h/page.html", false},
        {"http://h/dir/", false},
        {"http://h/x.zip?download=1", true},
        {"http://h/get.php?f=a.zip", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsBinaryLink(extensions, row.address), row.binary) << row.address;
}

TEST(UrlFilterAccepts, AllOrAnyWords) {
    struct Row {
        const char* name;
        UrlFilter filter;
        const char* address;
        bool accepted;
    };
    // Filter fields are words, not-words and their two all flags. Words match regardless of case
    // (NEWS matches news). With the all flag every word must appear, otherwise any one will do.
    // Not-words drop an address when any of them appears, or only when all appear if their all
    // flag is set, and an empty filter accepts everything.
    const Row rows[] = {
        {"any of two, one present", {{"shop", "news"}, {}, false, false}, "http://h/news/1", true},
        {"all of two, one present", {{"shop", "news"}, {}, true, false}, "http://h/news/1", false},
        {"all of two, both present",
         {{"shop", "news"}, {}, true, false},
         "http://h/shop/NEWS",
         true},
        {"none present", {{"shop"}, {}, false, false}, "http://h/news", false},
        {"not: any drops either", {{}, {"login", "cart"}, false, false}, "http://h/cart", false},
        {"not: all drops only both", {{}, {"login", "cart"}, false, true}, "http://h/cart", true},
        {"not: all with both", {{}, {"login", "cart"}, false, true}, "http://h/cart/login", false},
        {"empty filter", {}, "http://h/anything", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(UrlFilterAccepts(row.filter, row.address), row.accepted) << row.name;
}

TEST_F(LinkAdmissionTest, QueuesSameSiteLinksWithTheNextDepth) {
    // /seen.html resolves to an address already visited, so it must not be queued.
    visited.Add("http://example.com/seen.html");
    auto queued = Admit("http://example.com/a/page.html", 1,
                        {"x.html", "x.html", "/seen.html", "mailto:a@b.com", "javascript:go()",
                         "pic.jpg", "", "http://other.org/", "#top", "http://bigsocial.example/p"});
    // The page's own address, from the empty link or #top, is queued once, and so is the
    // duplicated x.html, each at depth 1 + 1 = 2. mailto, javascript, the image, other.org and
    // bigsocial.example are all dropped.
    EXPECT_EQ(queued, (std::vector<std::string>{"2!http://example.com/a/page.html",
                                                "2!http://example.com/a/x.html"}));
}

TEST_F(LinkAdmissionTest, DepthLimitAndUnlimited) {
    // With a depth limit of 1, a link found at depth 1 would get depth 2 and is dropped, while
    // from depth 0 it gets depth 1. With the unlimited flag the -1 limit is ignored and the depth
    // just grows by one, 41 to 42.
    rules.limits = {1, false, 0, false};
    EXPECT_TRUE(Admit("http://example.com/", 1, {"deep.html"}).empty());
    EXPECT_EQ(Admit("http://example.com/", 0, {"x.html"}),
              (std::vector<std::string>{"1!http://example.com/x.html"}));
    rules.limits = {-1, true, 0, false};
    EXPECT_EQ(Admit("http://example.com/", 41, {"x.html"}),
              (std::vector<std::string>{"42!http://example.com/x.html"}));
}

TEST_F(LinkAdmissionTest, ExternalLinksRestartTheirDepthOrCountAgainstExternalDepth) {
    rules.limits = {-1, true, 2, true};
    // Found on the start site: depth 0.
    EXPECT_EQ(Admit("http://example.com/p.html", 4, {"http://other.org/"}),
              (std::vector<std::string>{"0!http://other.org/"}));
    // Found on an external page at depth 1: depth 2 is within the external depth of 2.
    EXPECT_EQ(Admit("http://other.org/", 1, {"http://third.net/"}),
              (std::vector<std::string>{"2!http://third.net/"}));
    // From depth 2 the new depth would be 3, past the external depth of 2, so nothing is queued.
    EXPECT_TRUE(Admit("http://other.org/", 2, {"http://third.net/"}).empty());
    // A link from an external page back to the start site counts against the depth limit.
    rules.limits = {2, false, 0, true};
    EXPECT_EQ(Admit("http://other.org/", 1, {"http://example.com/back.html"}),
              (std::vector<std::string>{"2!http://example.com/back.html"}));
    // Off: external links are dropped at any depth.
    rules.limits = {-1, true, 10, false};
    EXPECT_TRUE(Admit("http://example.com/", 0, {"http://other.org/"}).empty());
}

TEST_F(LinkAdmissionTest, LengthLimitKeepsALinkOfExactlyTheLimit) {
    rules.lengthLimitOn = true;
    rules.lengthLimit = 256;
    std::string base = "http://example.com/";
    // exact is 256 characters, the limit itself, and is kept; over is 257 and is dropped.
    std::string exact = base + std::string(256 - base.size(), 'a');
    std::string over = exact + "b";
    EXPECT_EQ(Admit(base, 0, {exact, over}), (std::vector<std::string>{"1!" + exact}));
}

TEST_F(LinkAdmissionTest, KeywordSearchUnwrapsEngineLinksAndAppliesIgnoreWordsAndSiteText) {
    // In keyword search, an engine link that wraps a target in its q parameter is percent-decoded
    // to the target. The ignore words drop the engine's own pages, and siteText keeps only
    // addresses containing "shop", so elsewhere.org is dropped too.
    rules.mode = SearchMode::KeywordSearch;
    rules.limits = {2, false, 0, false};
    rules.ignoreWords = SubstringList{"engine.example"};
    rules.siteText = "shop";
    auto queued = Admit("http://engine.example/search?q=x", 0,
                        {"http://engine.example/url?q=http%3A%2F%2Ftarget.org%2Fshop",
                         "http://engine.example/prefs", "http://elsewhere.org/"});
    EXPECT_EQ(queued, (std::vector<std::string>{"1!http://target.org/shop"}));
    // An address is fetched once per search, also when a result page wraps it.
    visited.Add("http://target.org/shop");
    queued = Admit("http://engine.example/search?q=y", 0,
                   {"http://engine.example/url?q=http%3A%2F%2Ftarget.org%2Fshop",
                    "http://engine.example/url?q=http%3A%2F%2Ftarget.org%2Fshop2"});
    // The first wrapped link unwraps to a visited address and is skipped; only the new target is
    // queued.
    EXPECT_EQ(queued, (std::vector<std::string>{"1!http://target.org/shop2"}));
}

}  // namespace
}  // namespace tolvane
