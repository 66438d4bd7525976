/*
 * Runs PageContentFilter over one fixed page, with FixedContentFilter returning whatever settings
 * the test has stored. PageContentAccepted takes the page and a search mode and reports whether
 * the page's visible text meets the phrase, all-words and any-word fields. PageText then returns
 * the compacted text from the last accepted-or-refused page. Because CurrentContentFilter returns
 * a reference to the stored settings, a test can change them after the filter is built.
 */
#include "analysis/html/PageContentFilter.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

class FixedContentFilter : public ContentFilterOptions {
  public:
    const ContentFilterSettings& CurrentContentFilter() const override { return settings; }
    ContentFilterSettings settings;
};

// The visible text holds CR LF, a tab and repeated spaces to test compaction, while some words
// appear only in the title, style, script, comment and href, so rows can show that those are not
// page text.
const char* const kPage =
    "<html><head><title>Secret Title</title><style>.styleword{}</style>"
    "<script>var scriptword = 1;</script></head><body>\r\n"
    "<p>Contact the   Sales\r\n\tTeam</p><!-- commentword -->"
    "<a href=\"attrword.html\">Plumbing services</a> in Berlin, Germany</body></html>";

TEST(PageContentFilter, AppliesPhraseAllAndAnyFields) {
    struct Row {
        const char* name;
        ContentFilterSettings settings;
        bool accepted;
    };
    // Each row's settings run enabled, then the all, any and phrase fields. Matching ignores case
    // and a word may match a prefix: "plumb" matches "Plumbing" and "berl" matches "Berlin".
    // Commas and semicolons split words like spaces do. The phrase is trimmed but its inner spaces
    // are not compacted, so "sales  team" fails. A field holding only separators refuses the page.
    const Row rows[] = {
        {"on with empty fields", {true, "", "", ""}, true},
        {"phrase across line break and spaces", {true, "", "", "sales team"}, true},
        {"phrase typed with two spaces", {true, "", "", "sales  team"}, false},
        {"phrase trimmed", {true, "", "", "  \tcontact the\r\n"}, true},
        {"all words split at commas", {true, "plumb,berlin;GERMANY", "", ""}, true},
        {"one of all words missing", {true, "plumbing,paris", "", ""}, false},
        {"any word present", {true, "", "paris rome berl", ""}, true},
        {"no any word present", {true, "", "paris rome", ""}, false},
        {"any field of separators only", {true, "", " ,;, ", ""}, false},
        {"all fields must hold", {true, "sales", "paris", "contact"}, false},
        {"title text is not page text", {true, "secret", "", ""}, false},
        {"script, style, comment, attribute",
         {true, "", "scriptword styleword commentword attrword", ""},
         false},
        {"filter off", {false, "absent", "absent", "absent"}, true},
    };
    for (const auto& row : rows) {
        FixedContentFilter options;
        options.settings = row.settings;
        PageContentFilter filter(options);
        EXPECT_EQ(filter.PageContentAccepted(kPage, SearchMode::SiteSearch), row.accepted)
            << row.name;
    }
}

TEST(PageContentFilter, PageTextIsCompactedVisibleText) {
    FixedContentFilter options;
    options.settings.enabled = true;
    PageContentFilter filter(options);
    filter.PageContentAccepted(kPage, SearchMode::ListSearch);
    // Every run of whitespace, including CR LF and tab, becomes one space, and title text is left
    // out.
    EXPECT_EQ(filter.PageText(), "Contact the Sales Team Plumbing services in Berlin, Germany");
}

TEST(PageContentFilter, KeywordSearchAndFilesAreNeverFiltered) {
    FixedContentFilter options;
    options.settings = {true, "absent", "", ""};
    PageContentFilter filter(options);
    // KeywordSearch and FileSearch accept even a page that the same settings refuse under
    // SiteSearch.
    EXPECT_TRUE(filter.PageContentAccepted(kPage, SearchMode::KeywordSearch));
    EXPECT_TRUE(filter.PageContentAccepted(kPage, SearchMode::FileSearch));
    EXPECT_FALSE(filter.PageContentAccepted(kPage, SearchMode::SiteSearch));
}

TEST(PageContentFilter, PageWithoutTextIsRefusedOnceAnyFieldIsSet) {
    FixedContentFilter options;
    options.settings = {true, "", "", "x"};
    PageContentFilter filter(options);
    EXPECT_FALSE(filter.PageContentAccepted("", SearchMode::SiteSearch));
    EXPECT_FALSE(filter.PageContentAccepted("<b></b><img src=x>", SearchMode::SiteSearch));
    // Changing the stored settings takes effect on the next call, because the filter reads them on
    // each call.
    options.settings = {true, "", "", ""};
    EXPECT_TRUE(filter.PageContentAccepted("", SearchMode::SiteSearch));
}

}  // namespace
}  // namespace tolvane
