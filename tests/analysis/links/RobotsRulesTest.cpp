/*
 * Checks robots.txt handling from file text to verdict. RobotsTxt parses the text once, and
 * ForAgent picks one agent's rules as a RobotsAgentRules. Its Allows judges a path and its
 * CrawlDelay gives that agent's delay, while Sitemaps lists the sitemap addresses of the whole
 * file. Most tests are tables whose row name is printed on failure. The free functions RobotsPath,
 * RobotsTxtAddress and RobotsAvailabilityOf give, in turn, the text a rule is matched against,
 * where a site's file lives, and what a fetch status means.
 */
#include "analysis/links/RobotsRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "analysis/Ascii.h"

namespace tolvane {
namespace {

// The example file of RFC 9309 §5.1.
constexpr const char* kRfcExample =
    "User-Agent: *\n"
    "Disallow: *.gif$\n"
    "Disallow: /example/\n"
    "Allow: /publications/\n"
    "\n"
    "User-Agent: foobot\n"
    "Disallow:/\n"
    "Allow:/example/page.html\n"
    "Allow:/example/allowed.gif\n"
    "\n"
    "User-Agent: barbot\n"
    "User-Agent: bazbot\n"
    "Disallow: /example/page.html\n"
    "\n"
    "User-Agent: quxbot\n";

// The group is picked by the agent's token, the part before any /. Tokens are compared without
// regard to case and never as a prefix, so a longer token is another agent. All groups naming the
// agent are merged, and the * group is used only when none does. Blank, sitemap, crawl-delay and
// unknown lines end neither a group nor its list of agents. An allow or disallow line ends the
// list, and rules before any user-agent line belong to no group.
TEST(RobotsTxt, DecidesWhetherAnAgentMayFetchAPath) {
    struct Row {
        const char* name;
        // The text may start with a byte-order mark and end lines with LF, CR or CR LF. Text after
        // # is a comment, and keys may be in any case or lack their colon. The misspellings
        // Dissallow and Useragent are still read, but Disallowed /x is an unknown key and ignored.
        std::string robots;
        const char* agent;
        // Paths are matched with their query and escapes as sent. Escapes of unreserved characters
        // such as %62 or %7E are decoded on both sides and hex digits match in either case.
        // Reserved escapes such as %2F stay distinct from a raw /. A % that starts no two-digit
        // escape stands for itself, so /100% matches /100%25, while /a%2541 does not match /aA. In
        // a rule, %2A and %24 stand for a literal * and $, never a wildcard or an anchor.
        const char* path;
        bool allowed;
    };
    const Row rows[] = {
        // RFC 9309 §5.1
        {"rfc: foobot's allow beats its disallow", kRfcExample, "foobot", "/example/page.html",
         true},
        {"rfc: foobot's second allow", kRfcExample, "foobot", "/example/allowed.gif", true},
        {"rfc: foobot's disallow of all", kRfcExample, "foobot", "/other", false},
        {"rfc: foobot ignores the * group", kRfcExample, "foobot", "/publications/", false},
        {"rfc: barbot shares a group", kRfcExample, "barbot", "/example/page.html", false},
        {"rfc: bazbot shares the group", kRfcExample, "bazbot", "/example/page.html", false},
        {"rfc: bazbot ignores the * group", kRfcExample, "bazbot", "/example/other", true},
        {"rfc: quxbot's empty group allows all", kRfcExample, "quxbot", "/example/x.gif", true},
        {"rfc: others get the * group", kRfcExample, "Tolvane", "/example/", false},
        {"rfc: * group's $ pattern", kRfcExample, "Tolvane", "/a/b.gif", false},
        {"rfc: $ needs the end of the path", kRfcExample, "Tolvane", "/a/b.gif?x", true},
        {"rfc: * group's allow", kRfcExample, "Tolvane", "/publications/x", true},
        // RFC 9309 §5.2
        {"rfc: longest match allows",
         "User-Agent: foobot\nAllow: /example/page/\nDisallow: /example/page/disallowed.gif\n",
         "foobot", "/example/page/", true},
        {"rfc: longest match disallows",
         "User-Agent: foobot\nAllow: /example/page/\nDisallow: /example/page/disallowed.gif\n",
         "foobot", "/example/page/disallowed.gif", false},
        // Agents
        {"agent matched without regard to case", "User-agent: TOLVANE\nDisallow: /\n", "tolvane",
         "/x", false},
        {"agent's version is not part of its token", "User-agent: tolvane\nDisallow: /\n",
         "Tolvane/1.12", "/x", false},
        {"version on the user-agent line is ignored", "User-agent: Tolvane/2.0\nDisallow: /\n",
         "Tolvane", "/x", false},
        {"a longer token is another agent", "User-agent: Tolvane-News\nDisallow: /\n", "Tolvane",
         "/x", true},
        {"* when no group names the agent",
         "User-agent: other\nDisallow: /\n\nUser-agent: *\n"
         "Disallow: /x\n",
         "Tolvane", "/x", false},
        {"named group replaces the * group",
         "User-agent: *\nDisallow: /a\n\nUser-agent: Tolvane\nDisallow: /b\n", "Tolvane", "/a",
         true},
        {"groups of the same agent are merged",
         "User-agent: Tolvane\nDisallow: /a\n\nUser-agent: other\nDisallow: /c\n\n"
         "User-agent: tolvane\nDisallow: /b\n",
         "Tolvane", "/b", false},
        {"several user-agent lines make one group",
         "User-agent: a\nUser-agent: Tolvane\nUser-agent: b\nDisallow: /x\n", "Tolvane", "/x",
         false},
        {"an unknown line does not end the agent list",
         "User-agent: a\nFoo: bar\nUser-agent: Tolvane\nDisallow: /x\n", "Tolvane", "/x", false},
        {"a blank line does not end a group", "User-agent: Tolvane\n\nDisallow: /x\n", "Tolvane",
         "/x", false},
        {"a sitemap line does not end a group",
         "User-agent: Tolvane\nSitemap: http://h/s.xml\nDisallow: /x\n", "Tolvane", "/x", false},
        {"a crawl-delay line does not end a group",
         "User-agent: Tolvane\nCrawl-delay: 1\nDisallow: /x\n", "Tolvane", "/x", false},
        {"a crawl-delay line does not end the agent list",
         "User-agent: a\nCrawl-delay: 1\nUser-agent: Tolvane\nDisallow: /x\n", "Tolvane", "/x",
         false},
        {"agents before a crawl-delay line share the rules after it",
         "User-agent: Tolvane\nCrawl-delay: 1\nUser-agent: a\nDisallow: /x\n", "Tolvane", "/x",
         false},
        {"a rule ends the agent list",
         "User-agent: a\nDisallow: /x\nUser-agent: Tolvane\nDisallow: /y\n", "Tolvane", "/x", true},
        {"rules before any user-agent are ignored", "Disallow: /\nUser-agent: *\nAllow: /a\n",
         "Tolvane", "/x", true},
        // Rules
        {"no rules allow all", "", "Tolvane", "/x", true},
        {"longer allow beats shorter disallow", "User-agent: *\nDisallow: /a\nAllow: /a/b\n",
         "Tolvane", "/a/b/c", true},
        {"shorter disallow still holds elsewhere", "User-agent: *\nDisallow: /a\nAllow: /a/b\n",
         "Tolvane", "/a/c", false},
        {"longer disallow beats shorter allow, any order",
         "User-agent: *\nDisallow: /a/b\nAllow: /a\n", "Tolvane", "/a/b", false},
        {"allow wins a tie", "User-agent: *\nDisallow: /a\nAllow: /a\n", "Tolvane", "/a", true},
        {"allow wins a tie written first", "User-agent: *\nAllow: /a\nDisallow: /a\n", "Tolvane",
         "/a", true},
        {"pattern length counts the wildcard", "User-agent: *\nDisallow: /page\nAllow: /*.html\n",
         "Tolvane", "/page.html", true},
        {"* in the middle", "User-agent: *\nDisallow: /a*c\n", "Tolvane", "/abbbc/d", false},
        {"* in the middle needs the rest", "User-agent: *\nDisallow: /a*c\n", "Tolvane", "/abbb",
         true},
        {"* matches nothing too", "User-agent: *\nDisallow: /a*b\n", "Tolvane", "/ab", false},
        {"several *", "User-agent: *\nDisallow: /*x*y$\n", "Tolvane", "/axbxcy", false},
        {"$ anchors the end", "User-agent: *\nDisallow: /a$\n", "Tolvane", "/ab", true},
        {"$ matches the end", "User-agent: *\nDisallow: /a$\n", "Tolvane", "/a", false},
        {"/$ is the root only", "User-agent: *\nDisallow: /$\n", "Tolvane", "/", false},
        {"/$ leaves the rest", "User-agent: *\nDisallow: /$\n", "Tolvane", "/x", true},
        {"rules see the query", "User-agent: *\nDisallow: /*?session=\n", "Tolvane", "/p?session=1",
         false},
        {"rules see the query, absent", "User-agent: *\nDisallow: /*?session=\n", "Tolvane", "/p",
         true},
        {"empty disallow allows all", "User-agent: *\nDisallow:\n", "Tolvane", "/x", true},
        {"empty allow changes nothing", "User-agent: *\nDisallow: /\nAllow:\n", "Tolvane", "/x",
         false},
        {"robots.txt always allowed", "User-agent: *\nDisallow: /\n", "Tolvane", "/robots.txt",
         true},
        {"robots.txt rule for others", "User-agent: *\nDisallow: /\n", "Tolvane", "/robots.txt2",
         false},
        {"pattern without a leading slash", "User-agent: *\nDisallow: x\n", "Tolvane", "/x/y",
         false},
        // Percent-encoding, RFC 9309 §2.2.2
        {"rfc: query compared as written", "User-agent: *\nDisallow: /foo/bar?baz=quz\n", "Tolvane",
         "/foo/bar?baz=quz", false},
        {"rfc: UTF-8 in the rule, encoded in the path", "User-agent: *\nDisallow: /foo/bar/ツ\n",
         "Tolvane", "/foo/bar/%E3%83%84", false},
        {"rfc: encoded in both", "User-agent: *\nDisallow: /foo/bar/%E3%83%84\n", "Tolvane",
         "/foo/bar/%E3%83%84", false},
        {"rfc: unreserved escapes decoded", "User-agent: *\nDisallow: /foo/bar/%62%61%7A\n",
         "Tolvane", "/foo/bar/baz", false},
        {"unreserved escapes decoded in the path", "User-agent: *\nDisallow: /~joe\n", "Tolvane",
         "/%7Ejoe", false},
        {"escape digits compared without regard to case", "User-agent: *\nDisallow: /a%2fb\n",
         "Tolvane", "/a%2Fb", false},
        {"reserved escape in the rule not decoded", "User-agent: *\nDisallow: /a%2Fb\n", "Tolvane",
         "/a/b", true},
        {"reserved escape in the path not decoded", "User-agent: *\nDisallow: /a/b\n", "Tolvane",
         "/a%2Fb", true},
        {"escape of a character that must be encoded, both sides",
         "User-agent: *\nDisallow: /\nAllow: /a%3cd.html\n", "Tolvane", "/a%3Cd.html", true},
        {"rfc: rule's escape matches the raw character",
         "User-agent: *\nDisallow: /\n"
         "Allow: /a%3cd.html\n",
         "Tolvane", "/a<d.html", true},
        {"a % that starts no escape stands for itself", "User-agent: *\nDisallow: /100%\n",
         "Tolvane", "/100%25", false},
        {"an escaped % is not the start of an escape", "User-agent: *\nDisallow: /a%2541\n",
         "Tolvane", "/aA", true},
        // Special characters, RFC 9309 §2.2.3
        {"rfc: %2A matches a raw *", "User-agent: *\nDisallow: /path/file-with-a-%2A.html\n",
         "Tolvane", "/path/file-with-a-*.html", false},
        {"rfc: %24 matches a raw $", "User-agent: *\nDisallow: /path/foo-%24\n", "Tolvane",
         "/path/foo-$", false},
        {"%2a matches an escaped * in the path", "User-agent: *\nDisallow: /a%2ab\n", "Tolvane",
         "/a%2Ab", false},
        {"%2A is no wildcard", "User-agent: *\nDisallow: /a%2Ab\n", "Tolvane", "/axyzb", true},
        {"%24 is no end anchor", "User-agent: *\nDisallow: /a%24\n", "Tolvane", "/a", true},
        {"%24 is matched as a prefix", "User-agent: *\nDisallow: /a%24\n", "Tolvane", "/a$/b",
         false},
        {"a $ inside a rule is itself", "User-agent: *\nDisallow: /a$b\n", "Tolvane", "/a%24b",
         false},
        {"a $ inside a rule matches a raw $", "User-agent: *\nDisallow: /a$b\n", "Tolvane",
         "/a$b/c", false},
        {"a raw * in the path is no wildcard", "User-agent: *\nDisallow: /a%2Ab\n", "Tolvane",
         "/a*", true},
        {"escaped $ before the anchor", "User-agent: *\nDisallow: /a%24$\n", "Tolvane", "/a$",
         false},
        {"escaped $ before the anchor, path goes on", "User-agent: *\nDisallow: /a%24$\n",
         "Tolvane", "/a$b", true},
        // The text of the file
        {"byte-order mark skipped", "\xEF\xBB\xBFUser-agent: *\nDisallow: /\n", "Tolvane", "/x",
         false},
        {"CR line ends", "User-agent: *\rDisallow: /a\rAllow: /a/b\r", "Tolvane", "/a/c", false},
        {"CR LF line ends", "User-agent: *\r\nDisallow: /a\r\nAllow: /a/b\r\n", "Tolvane", "/a/b",
         true},
        {"comment after a rule", "User-agent: *\nDisallow: /x#y\n", "Tolvane", "/xz", false},
        {"comment line", "# User-agent: *\n# Disallow: /\n", "Tolvane", "/x", true},
        {"missing colon", "User-agent *\nDisallow /x\n", "Tolvane", "/x", false},
        {"missing colon, colon in the pattern", "User-agent: *\nDisallow /a:b\n", "Tolvane",
         "/a:bc", false},
        {"keys in any case", "USER-AGENT: *\ndisALLOW: /x\n", "Tolvane", "/x", false},
        {"misspelt disallow", "User-agent: *\nDissallow: /x\n", "Tolvane", "/x", false},
        {"misspelt user-agent", "Useragent: *\nDisallow: /x\n", "Tolvane", "/x", false},
        {"unknown key ignored", "User-agent: *\nDisallowed /x\n", "Tolvane", "/x", true},
    };
    // Each row parses its own file, so rows cannot affect one another. A failure may lie in
    // parsing, group choice or matching, and the row name tells which rule was meant.
    for (const Row& row : rows) {
        EXPECT_EQ(RobotsTxt(row.robots).ForAgent(row.agent).Allows(row.path), row.allowed)
            << row.name;
    }
}

// The delay comes only from the group chosen for the agent, with the named group over *. The first
// usable value among the agent's groups wins, while an unparsable or negative value is skipped so
// a later line can supply one. Values above kLongestCrawlDelay are clamped to it, e.g. 100. A
// delay written before the agent is named belongs to the agents named before it.
TEST(RobotsTxt, ReadsTheCrawlDelayOfTheAgentsGroup) {
    struct Row {
        const char* name;
        const char* robots;
        // std::nullopt means the agent has no usable delay.
        std::optional<double> delay;
    };
    const Row rows[] = {
        {"whole seconds", "User-agent: *\nCrawl-delay: 5\n", 5.0},
        {"fraction", "User-agent: *\nCrawl-delay: 0.5\n", 0.5},
        {"capped", "User-agent: *\nCrawl-delay: 100\n", kLongestCrawlDelay},
        {"not a number", "User-agent: *\nCrawl-delay: soon\n", std::nullopt},
        {"negative", "User-agent: *\nCrawl-delay: -1\n", std::nullopt},
        {"none", "User-agent: *\nDisallow: /\n", std::nullopt},
        {"the first of the agent's groups",
         "User-agent: tolvane\nCrawl-delay: 3\nDisallow: /a\n\nUser-agent: tolvane\n"
         "Crawl-delay: 9\n",
         3.0},
        {"another agent's delay not taken",
         "User-agent: other\nCrawl-delay: 7\n\nUser-agent: tolvane\nDisallow: /x\n", std::nullopt},
        {"named group's delay over *'s",
         "User-agent: *\nCrawl-delay: 7\n\nUser-agent: Tolvane\nCrawl-delay: 2\n", 2.0},
        {"key without colon, any case", "User-agent: *\nCRAWL-DELAY 4\n", 4.0},
        {"after the rules", "User-agent: Tolvane\nDisallow: /x\nCrawl-delay: 4\n", 4.0},
        {"shared by the agents named together",
         "User-agent: a\nUser-agent: Tolvane\nCrawl-delay: 6\n", 6.0},
        {"a second delay for the same agents ignored",
         "User-agent: Tolvane\nCrawl-delay: 3\nDisallow: /x\nCrawl-delay: 9\n", 3.0},
        {"a bad value leaves room for the next",
         "User-agent: Tolvane\nCrawl-delay: soon\nCrawl-delay: 2\n", 2.0},
        {"a delay before the agent is named is another agent's",
         "User-agent: a\nCrawl-delay: 5\nUser-agent: Tolvane\nDisallow: /x\n", std::nullopt},
    };
    // The agent is written with a capital while some files name it in lower case, so
    // case-insensitive matching runs on these rows too.
    for (const Row& row : rows) {
        EXPECT_EQ(RobotsTxt(row.robots).ForAgent("Tolvane").CrawlDelay(), row.delay) << row.name;
    }
}

// Crawl-delay lines neither end nor start a group (RFC 9309 §2.2.4): the three agents below share
// one group and its rule, while each delay stays with the agents named just before it.
TEST(RobotsTxt, CrawlDelayLinesBetweenAgentsKeepOneGroup) {
    // The crawl-delay lines between the user-agent lines end nothing, so all three agents share
    // the one Disallow: /login rule.
    const RobotsTxt robots(
        "User-Agent: bingbot\n"
        "Crawl-delay: 1\n"
        "User-Agent: msnbot\n"
        "Crawl-delay: 2\n"
        "User-agent: *\n"
        "Disallow: /login\n");
    struct Row {
        const char* agent;
        bool loginAllowed;
        std::optional<double> delay;
    };
    // msnbot/2.0 is matched by its token msnbot. Each delay goes to the agents named since the
    // previous delay line, so the agent matched only by * gets none.
    const Row rows[] = {
        {"bingbot", false, 1.0},
        {"msnbot/2.0", false, 2.0},
        {"Tolvane", false, std::nullopt},
    };
    for (const Row& row : rows) {
        // The rules are chosen once per agent and then asked three times.
        const RobotsAgentRules rules = robots.ForAgent(row.agent);
        EXPECT_EQ(rules.Allows("/login"), row.loginAllowed) << row.agent;
        // /index.html matches no rule, so it stays allowed for every agent.
        EXPECT_TRUE(rules.Allows("/index.html")) << row.agent;
        EXPECT_EQ(rules.CrawlDelay(), row.delay) << row.agent;
    }
}

// RFC 3986 §2 allows none of these bytes raw in a path: a rule and an address match whether
// either writes one raw or as an escape with digits of either case (RFC 9309 §2.2.2).
TEST(RobotsTxt, ComparesBytesThatMustBeEncodedAsTheirEscapes) {
    // Bytes a path may not hold raw: spaces, controls, DEL, several printable marks and bytes
    // above 0x7F.
    constexpr std::string_view kMustBeEncoded = " \"<>\\^`{|}\x01\x1F\x7F\xC3\xFF";
    // Lower-case digits. The upper-case spelling is built with ToAsciiUpper, so both forms of each
    // escape are tried.
    constexpr std::string_view kHex = "0123456789abcdef";
    for (const char raw : kMustBeEncoded) {
        const auto byte = static_cast<unsigned char>(raw);
        // The high and low nibbles pick the two digits, e.g. DEL, 0x7F, gives %7f here and %7F
        // below.
        const std::string lower = {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
        const std::string upper = {'%', ToAsciiUpper(kHex[byte >> 4]),
                                   ToAsciiUpper(kHex[byte & 0x0F])};
        const std::string name = "byte " + upper;
        // The one-rule file disallows /a<pattern>b and the call asks whether /a<path>b is refused.
        // The a and b around the byte make it match as one byte in the middle, not at an end.
        const auto disallows = [](const std::string& pattern, const std::string& path) {
            return !RobotsTxt("User-agent: *\nDisallow: /a" + pattern + "b\n")
                        .ForAgent("Tolvane")
                        .Allows("/a" + path + "b");
        };
        // A raw byte in the path must match its escape in the rule, in both directions and with
        // both escaped.
        EXPECT_TRUE(disallows(lower, std::string(1, raw))) << name << ", escape in the rule";
        EXPECT_TRUE(disallows(upper, lower)) << name << ", escape on both sides";
        EXPECT_TRUE(disallows(std::string(1, raw), upper)) << name << ", escape in the path";
        // A different byte must not match, so a rule that refused everything would fail here.
        EXPECT_FALSE(disallows(lower, "x")) << name << ", another byte";
    }
}

// Sitemap lines are gathered from anywhere in the file, inside or outside groups, in file order.
// Key case and a missing colon are tolerated, a trailing comment and CR are stripped, and an empty
// value adds nothing.
TEST(RobotsTxt, KeepsTheSitemapsInTheirOrder) {
    const RobotsTxt robots(
        "Sitemap: http://h/one.xml\n"
        "User-agent: *\n"
        "sitemap http://h/two.xml # second\n"
        "Disallow: /\n"
        "Sitemap:\n"
        "SITEMAP: https://other/three.xml\r\n");
    EXPECT_EQ(robots.Sitemaps(), (std::vector<std::string>{"http://h/one.xml", "http://h/two.xml",
                                                           "https://other/three.xml"}));
}

// Reading stops after kRobotsTxtReadLimit bytes, and the partial line at the cut is dropped, not
// read as a shorter rule.
TEST(RobotsTxt, ReadsOnlyTheFirst500KiBAndDropsTheLineTheLimitCuts) {
    const std::string head = "User-agent: *\nDisallow: /early\n";
    const std::string cutLine = "Disallow: /private\n";
    // The padding puts "Disallow: /pri" before the limit and the rest of the line after it.
    std::string text = head + "#" +
                       std::string(kRobotsTxtReadLimit - head.size() - 1 - 1 - 14, 'x') + "\n" +
                       cutLine + "Disallow: /late\n";
    // 14 is the length of "Disallow: /pri", so the limit falls right after it.
    ASSERT_EQ(text.find(cutLine) + 14, kRobotsTxtReadLimit);
    const RobotsAgentRules rules = RobotsTxt(text).ForAgent("Tolvane");
    EXPECT_FALSE(rules.Allows("/early"));
    // A kept fragment Disallow: /pri would refuse /price, so an allowed /price shows the cut line
    // was dropped whole.
    EXPECT_TRUE(rules.Allows("/price"));
    // This rule lies wholly past the limit.
    EXPECT_TRUE(rules.Allows("/late"));
}

// Default rules allow every path. DisallowingAll refuses every path, the root included, except
// /robots.txt, which both allow.
TEST(RobotsAgentRules, AllowAllAndDisallowAllStillAllowRobotsTxt) {
    EXPECT_TRUE(RobotsAgentRules().Allows("/x"));
    EXPECT_FALSE(RobotsAgentRules::DisallowingAll().Allows("/x"));
    EXPECT_FALSE(RobotsAgentRules::DisallowingAll().Allows("/"));
    EXPECT_TRUE(RobotsAgentRules::DisallowingAll().Allows("/robots.txt"));
}

TEST(RobotsPath, IsThePathAndQueryOfTheAddress) {
    struct Row {
        const char* address;
        const char* path;
    };
    const Row rows[] = {
        {"http://h/a/b?c=d#e", "/a/b?c=d"},
        {"https://h:8080/", "/"},
        {"http://h", "/"},
        {"http://h?q", "/?q"},
        {"http://h#f", "/"},
        {"http://user@h/x", "/x"},
        {"/already/a/path", "/already/a/path"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RobotsPath(row.address), row.path) << row.address;
}

// The file address keeps scheme, host and port, a bracketed IPv6 literal included, and drops user
// information. It is empty when there is no host, as for a bare path.
TEST(RobotsTxtAddress, KeepsSchemeHostAndPort) {
    struct Row {
        const char* address;
        const char* robots;
    };
    const Row rows[] = {
        {"http://h/a/b?c#d", "http://h/robots.txt"},
        {"https://h:8443/x", "https://h:8443/robots.txt"},
        {"http://user:secret@h:81/", "http://h:81/robots.txt"},
        {"http://[::1]:8080/a", "http://[::1]:8080/robots.txt"},
        {"http://h", "http://h/robots.txt"},
        {"/just/a/path", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RobotsTxtAddress(row.address), row.robots) << row.address;
}

// 200 and 204 mean the file's rules apply. 301, 400, 403, 404 and 499 mean no restriction, while
// 429, the 5xx codes, 0 and 100 mean nothing may be fetched.
TEST(RobotsAvailabilityOf, ReadsTheStatusAsTheRfcSays) {
    struct Row {
        long status;
        RobotsAvailability availability;
    };
    const Row rows[] = {
        {200, RobotsAvailability::Rules},       {204, RobotsAvailability::Rules},
        {301, RobotsAvailability::AllowAll},    {400, RobotsAvailability::AllowAll},
        {403, RobotsAvailability::AllowAll},    {404, RobotsAvailability::AllowAll},
        {499, RobotsAvailability::AllowAll},    {429, RobotsAvailability::DisallowAll},
        {500, RobotsAvailability::DisallowAll}, {503, RobotsAvailability::DisallowAll},
        {0, RobotsAvailability::DisallowAll},   {100, RobotsAvailability::DisallowAll},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RobotsAvailabilityOf(row.status), row.availability) << row.status;
}

}  // namespace
}  // namespace tolvane
