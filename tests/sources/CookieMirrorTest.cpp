/*
 * Tests that CookieMirror keeps one entry per cookie identity and that the cookies it holds feed
 * SelectCookieText in the expected order. Text returns the cookie header an http request to h.org
 * would carry at the given path, with 0 as the current time.
 */
#include "sources/CookieMirror.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane {
namespace {

BrowserCookie Cookie(std::string name, std::string value, std::string domain,
                     std::string path = "/") {
    BrowserCookie cookie;
    cookie.name = std::move(name);
    cookie.value = std::move(value);
    cookie.domain = std::move(domain);
    cookie.path = std::move(path);
    return cookie;
}

std::string Text(const CookieMirror& mirror, const std::string& path = "/") {
    return SelectCookieText(mirror.Cookies(), {"http", "h.org", path}, 0);
}

TEST(CookieMirror, ACookieAddedAgainReplacesItsValueAndKeepsItsAge) {
    CookieMirror mirror;
    mirror.Add(Cookie("first", "1", "h.org"));
    mirror.Add(Cookie("second", "2", "h.org"));
    // Domain is compared ignoring case, so this replaces the first cookie's value while "first"
    // keeps its place ahead of "second".
    mirror.Add(Cookie("first", "changed", "H.ORG"));
    EXPECT_EQ(Text(mirror), "first=changed; second=2");
    EXPECT_EQ(mirror.Cookies().size(), 2u);
}

TEST(CookieMirror, NameDomainAndPathTogetherTellCookiesApart) {
    CookieMirror mirror;
    mirror.Add(Cookie("a", "root", "h.org", "/"));
    mirror.Add(Cookie("a", "deep", "h.org", "/x"));
    mirror.Add(Cookie("a", "domain", ".h.org", "/"));
    // The three cookies share a name but differ in domain or path, so all three are kept, and the
    // one with the longer path comes first.
    EXPECT_EQ(Text(mirror, "/x"), "a=deep; a=root; a=domain");

    // Removal matches on name, domain and path; the empty value plays no part.
    mirror.Remove(Cookie("a", "", "h.org", "/"));
    EXPECT_EQ(Text(mirror, "/x"), "a=deep; a=domain");
    mirror.Remove(Cookie("a", "", "other.org", "/x"));
    EXPECT_EQ(Text(mirror, "/x"), "a=deep; a=domain") << "removing an unknown cookie is harmless";
}

TEST(CookieMirror, ACookieRemovedAndSetAgainCountsAsNew) {
    CookieMirror mirror;
    mirror.Add(Cookie("a", "1", "h.org"));
    mirror.Add(Cookie("b", "2", "h.org"));
    mirror.Remove(Cookie("a", "1", "h.org"));
    mirror.Add(Cookie("a", "3", "h.org"));
    // Removing and adding again gives "a" a new age, so it now sorts after "b".
    EXPECT_EQ(Text(mirror), "b=2; a=3");
}

}  // namespace
}  // namespace tolvane
