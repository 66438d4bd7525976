/*
 * Table tests for SelectCookieText, which turns a list of browser cookies and a request of scheme,
 * host and path into the cookie header text to send at a given time. Each row names one rule about
 * domain, path, expiry, the secure flag or the text format. A second test fixes the order in which
 * matching cookies are joined.
 */
#include "sources/CookieSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane {
namespace {

// A fixed current time in seconds, passed as the now argument so that expiry rows can be set
// relative to it.
constexpr std::int64_t kNow = 1'700'000'000;

// The value is the name followed by "v", so an expected text such as "a=av" shows which cookie was
// chosen; order becomes creationOrder and is 0 unless given.
BrowserCookie Cookie(std::string name, std::string domain, std::string path = "/",
                     std::uint64_t order = 0) {
    BrowserCookie cookie;
    cookie.value = name + "v";
    cookie.name = std::move(name);
    cookie.domain = std::move(domain);
    cookie.path = std::move(path);
    cookie.creationOrder = order;
    return cookie;
}

BrowserCookie Secure(BrowserCookie cookie) {
    cookie.secure = true;
    return cookie;
}

BrowserCookie Expiring(BrowserCookie cookie, std::int64_t at) {
    cookie.expires = at;
    return cookie;
}

// rule serves as the failure message; expected is the exact header text, and it is empty when no
// cookie applies.
struct Row {
    const char* rule;
    std::vector<BrowserCookie> cookies;
    CookieRequest request;
    std::string expected;
};

TEST(CookieSelection, RequestCarriesTheCookiesABrowserWouldSend) {
    // A domain with a leading dot matches the domain itself and any host below it at a label
    // boundary, while a domain without the dot matches only the same host, ignoring case. Paths
    // match case-sensitively on the whole path or at a slash. An expiry equal to now already
    // counts as expired. Secure cookies need the https scheme in any letter case, and a cookie
    // without a name appears as its value alone.
    const Row rows[] = {
        // Domain
        {"host-only cookie to its host",
         {Cookie("a", "example.com")},
         {"http", "example.com", "/"},
         "a=av"},
        {"host-only cookie, host in other letter case",
         {Cookie("a", "example.com")},
         {"http", "EXAMPLE.Com", "/"},
         "a=av"},
        {"host-only cookie not to a subdomain",
         {Cookie("a", "example.com")},
         {"http", "www.example.com", "/"},
         ""},
        {"host-only cookie of a subdomain not to its parent",
         {Cookie("a", "www.example.com")},
         {"http", "example.com", "/"},
         ""},
        {"domain cookie to the domain itself",
         {Cookie("d", ".example.com")},
         {"http", "example.com", "/"},
         "d=dv"},
        {"domain cookie to a host two levels under it",
         {Cookie("d", ".example.com")},
         {"http", "a.b.example.com", "/"},
         "d=dv"},
        {"domain cookie not to a host that only ends in the same letters",
         {Cookie("d", ".example.com")},
         {"http", "badexample.com", "/"},
         ""},
        {"domain cookie of a subdomain not to its parent",
         {Cookie("d", ".www.example.com")},
         {"http", "example.com", "/"},
         ""},
        {"loopback address as a host-only cookie's host",
         {Cookie("session", "127.0.0.1")},
         {"http", "127.0.0.1", "/"},
         "session=sessionv"},
        {"another loopback address gets none",
         {Cookie("session", "127.0.0.1")},
         {"http", "127.0.0.2", "/"},
         ""},
        {"a bare dot is no domain", {Cookie("d", ".")}, {"http", "example.com", "/"}, ""},
        // Path
        {"root path to every page",
         {Cookie("a", "h.org", "/")},
         {"http", "h.org", "/x/y.html"},
         "a=av"},
        {"path to itself", {Cookie("a", "h.org", "/docs")}, {"http", "h.org", "/docs"}, "a=av"},
        {"path to a page below it",
         {Cookie("a", "h.org", "/docs")},
         {"http", "h.org", "/docs/a.html"},
         "a=av"},
        {"path not to a longer name",
         {Cookie("a", "h.org", "/docs")},
         {"http", "h.org", "/docsets"},
         ""},
        {"path not to the root", {Cookie("a", "h.org", "/docs")}, {"http", "h.org", "/"}, ""},
        {"path ending in a slash not to the folder without it",
         {Cookie("a", "h.org", "/docs/")},
         {"http", "h.org", "/docs"},
         ""},
        {"path ending in a slash to a page in it",
         {Cookie("a", "h.org", "/docs/")},
         {"http", "h.org", "/docs/a"},
         "a=av"},
        {"path letter case counts",
         {Cookie("a", "h.org", "/Docs")},
         {"http", "h.org", "/docs"},
         ""},
        {"empty request path is the root",
         {Cookie("a", "h.org", "/"), Cookie("b", "h.org", "/b")},
         {"http", "h.org", ""},
         "a=av"},
        // Expiry
        {"session cookie", {Cookie("a", "h.org")}, {"http", "h.org", "/"}, "a=av"},
        {"expires later",
         {Expiring(Cookie("a", "h.org"), kNow + 1)},
         {"http", "h.org", "/"},
         "a=av"},
        {"expires now", {Expiring(Cookie("a", "h.org"), kNow)}, {"http", "h.org", "/"}, ""},
        {"expired", {Expiring(Cookie("a", "h.org"), kNow - 3600)}, {"http", "h.org", "/"}, ""},
        // Secure
        {"secure cookie not over http", {Secure(Cookie("s", "h.org"))}, {"http", "h.org", "/"}, ""},
        {"secure cookie over https",
         {Secure(Cookie("s", "h.org"))},
         {"https", "h.org", "/"},
         "s=sv"},
        {"scheme letter case", {Secure(Cookie("s", "h.org"))}, {"HTTPS", "h.org", "/"}, "s=sv"},
        {"plain cookie over https", {Cookie("a", "h.org")}, {"https", "h.org", "/"}, "a=av"},
        // Text
        {"cookie without a name is its value", {Cookie("", "h.org")}, {"http", "h.org", "/"}, "v"},
        {"no cookies", {}, {"http", "h.org", "/"}, ""},
    };
    // Every row is checked at kNow.
    for (const Row& row : rows) {
        EXPECT_EQ(SelectCookieText(row.cookies, row.request, kNow), row.expected) << row.rule;
    }
}

TEST(CookieSelection, LongerPathsComeFirstThenOlderCookies) {
    // The order in the list is mixed, so only sorting can give the expected text. "deep" has the
    // longest path, then comes "middle" at /a, then the two root cookies by creationOrder, 1
    // before 5. "elsewhere" has another host, and "gone" expires exactly at kNow, so neither is
    // sent.
    const std::vector<BrowserCookie> cookies{
        Cookie("young", "h.org", "/", 5),     Cookie("deep", "h.org", "/a/b", 9),
        Cookie("old", "h.org", "/", 1),       Cookie("middle", ".h.org", "/a", 3),
        Cookie("elsewhere", "x.org", "/", 0), Expiring(Cookie("gone", "h.org", "/a/b", 0), kNow),
    };
    EXPECT_EQ(SelectCookieText(cookies, {"http", "h.org", "/a/b/c"}, kNow),
              "deep=deepv; middle=middlev; old=oldv; young=youngv");
    // At /a the /a/b cookie's path no longer matches, which leaves "middle" followed by the root
    // cookies, oldest first.
    EXPECT_EQ(SelectCookieText(cookies, {"http", "h.org", "/a"}, kNow),
              "middle=middlev; old=oldv; young=youngv");
}

}  // namespace
}  // namespace tolvane
