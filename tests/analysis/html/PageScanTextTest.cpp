#include "analysis/html/PageScanText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/email/AddressInText.h"

namespace tolvane::html {
namespace {

// PageScanText may return a view into buffer rather than body, so buffer must live until the scan
// is done. It does here, because both are locals of this function.
std::vector<std::string> AddressesOfPage(std::string_view body, std::string_view contentType) {
    std::string buffer;
    const std::string_view text = PageScanText(body, contentType, buffer);
    std::vector<std::string> found;
    ForEachAddressInText({}, text, [&](EmailMatch match) { found.emplace_back(match.In(text)); });
    return found;
}

// Escapes are read in scripts and JSON; the text of a page keeps its backslashes. Rows marked
// "kept" pin results that were right before and must stay.
TEST(PageScanText, StringEscapesAreReadInScriptsAndJsonOnly) {
    struct Row {
        const char* what;
        const char* contentType;
        std::string body;
        std::vector<std::string> addresses;
    };
    const Row rows[] = {
        {"\\u003c in a script",
         "text/html",
         R"(<script>var s = "\u003cfoo@site.org\u003e";</script>)",
         {"foo@site.org"}},
        {"\\u0040 in a script",
         "text/html",
         R"(<script>x="info\u0040site.org"</script>)",
         {"info@site.org"}},
        {"\\x40 in a script",
         "text/html",
         R"(<SCRIPT type=module>x="info\x40site.org"</SCRIPT>)",
         {"info@site.org"}},
        {"\\n in a script",
         "text/html",
         R"(<script>x="\nintake@site.org"</script>)",
         {"intake@site.org"}},
        {"\\t and \\/ in JSON-LD",
         "text/html",
         R"(<script type="application/ld+json">{"a":"\tsales@site.org","u":"http:\/\/x"})"
         R"(</script>)",
         {"sales@site.org"}},
        {"letter outside ASCII by \\u",
         "text/html",
         R"(<script>x="j\u00fcrgen@weber-bau.de"</script>)",
         {}},
        {"attribute value with > in the script tag",
         "text/html",
         R"(<script data-x="a>b">x="\nintake@site.org"</script>)",
         {"intake@site.org"}},
        {"script without an end tag",
         "text/html",
         R"(<p>a</p><script>x="\nintake@site.org")",
         {"intake@site.org"}},
        {"JSON body",
         "application/json; charset=utf-8",
         R"({"e":"\nintake@site.org","f":"info\u0040site.org"})",
         {"intake@site.org", "info@site.org"}},
        {"+json body",
         "Application/Problem+JSON",
         R"({"e":"\u003cfoo@site.org\u003e"})",
         {"foo@site.org"}},
        {"JavaScript body",
         "text/javascript",
         R"(var e = "\nintake@site.org";)",
         {"intake@site.org"}},
        {"kept: Windows path in text",
         "text/html",
         R"(<p>C:\name@site.org</p>)",
         {"name@site.org"}},
        {"kept: share path in text",
         "text/html",
         R"(<p>\\server\team@site.org</p>)",
         {"team@site.org"}},
        {"kept: text after a script",
         "text/html",
         R"(<script>a="\n"</script><p>C:\name@site.org</p>)",
         {"name@site.org"}},
        {"kept: a script tag in a comment starts no script",
         "text/html",
         R"(<!-- <script> --><p>C:\name@site.org</p>)",
         {"name@site.org"}},
        {"kept: an element whose name begins with script",
         "text/html",
         R"(<scripted>C:\name@site.org</scripted>)",
         {"name@site.org"}},
        {"</scripts> ends no script",
         "text/html",
         R"(<script>a="</scripts>\nintake@site.org"</script>)",
         {"intake@site.org"}},
        {"kept: a text body", "text/plain", R"(C:\name@site.org)", {"name@site.org"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(AddressesOfPage(row.body, row.contentType), row.addresses) << row.what;
    }
}

TEST(PageScanText, APageWithoutEscapesInItsScriptsIsScannedWithoutACopy) {
    const std::string pages[] = {
        "<p>info@site.org</p><script>var a = 1;</script>",
        R"(<p>C:\name@site.org</p><script>var a = 1;</script>)",
    };
    for (const std::string& page : pages) {
        std::string buffer;
        // A backslash in the page's visible text alone does not force a copy.
        EXPECT_EQ(PageScanText(page, "text/html", buffer).data(), page.data()) << page;
        EXPECT_TRUE(buffer.empty()) << page;
    }
}

}  // namespace
}  // namespace tolvane::html
