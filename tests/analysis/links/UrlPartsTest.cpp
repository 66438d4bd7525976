/*
 * Checks SplitUrl, which breaks an address into protocol, host, port, a folder path and a document
 * name. Each row lists the five expected fields, and each field is compared on its own so a
 * failure names the one that differs.
 */
#include "analysis/links/UrlParts.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// The path always starts and ends with /, even for an empty address or a bare host. Query and
// fragment are kept out of path and document, so a slash in a query value makes no folder. The
// query starts at ?, or at = when there is no ?, and a # cuts first. User information is cut up to
// the first @ only, so u@v@h leaves v@h. An unclosed [ splits host from port at the first colon,
// giving [ and :1.
TEST(UrlParts, SplitsProtocolHostPortPathAndDocument) {
    struct Row {
        const char* name;
        const char* address;
        // Fields in the order the rows give them: protocol, host, port, path, document.
        UrlParts expected;
    };
    const Row rows[] = {
        {"plain page", "http://h/a/b/page.html", {"http", "h", "", "/a/b/", "page.html"}},
        {"secure page", "https://s/x", {"https", "s", "", "/", "x"}},
        {"port kept", "http://h:8080/a/", {"http", "h", "8080", "/a/", ""}},
        {"user information removed", "http://user:pass@h:81/x", {"http", "h", "81", "/", "x"}},
        {"user information ends at first @", "http://u@v@h/", {"http", "v@h", "", "/", ""}},
        {"backslashes read as slashes",
         "http:\\\\h\\a\\b.html",
         {"http", "h", "", "/a/", "b.html"}},
        {"IPv6 literal with port", "http://[::1]:8080/a/", {"http", "[::1]", "8080", "/a/", ""}},
        {"IPv6 literal", "http://[fe80::2]/x", {"http", "[fe80::2]", "", "/", "x"}},
        {"unclosed IPv6 literal", "http://[::1/x", {"http", "[", ":1", "/", "x"}},
        {"host only", "http://h", {"http", "h", "", "/", ""}},
        {"root folder", "http://h/", {"http", "h", "", "/", ""}},
        {"slash in query value",
         "http://h/a/list.php?dir=/b/c.html",
         {"http", "h", "", "/a/", "list.php"}},
        {"query begins at = without ?", "http://h/a/x=1/b/c", {"http", "h", "", "/a/", "x"}},
        {"? wins over an earlier =", "http://h/a=1/b/c?d", {"http", "h", "", "/a=1/b/", "c"}},
        {"query right after the host", "http://h/?a=b/c", {"http", "h", "", "/", ""}},
        {"fragment cut from document", "http://h/a/p.html#sec", {"http", "h", "", "/a/", "p.html"}},
        {"fragment before query", "http://h/a/p.html#s?x/y", {"http", "h", "", "/a/", "p.html"}},
        {"no protocol", "a/b.jpg", {"", "", "", "/a/", "b.jpg"}},
        {"no protocol, rooted", "/a/b.jpg", {"", "", "", "/a/", "b.jpg"}},
        {"empty", "", {"", "", "", "/", ""}},
    };
    for (const auto& row : rows) {
        UrlParts parts = SplitUrl(row.address);
        EXPECT_EQ(parts.protocol, row.expected.protocol) << row.name;
        EXPECT_EQ(parts.host, row.expected.host) << row.name;
        EXPECT_EQ(parts.port, row.expected.port) << row.name;
        EXPECT_EQ(parts.path, row.expected.path) << row.name;
        EXPECT_EQ(parts.document, row.expected.document) << row.name;
    }
}

}  // namespace
}  // namespace tolvane
