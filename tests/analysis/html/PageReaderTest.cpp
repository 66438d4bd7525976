/*
 * Tests PageReader through RecordingHandler, which turns each callback into a "kind:value" string
 * so a page's events compare as one ordered vector. Read feeds one page to a reused reader and
 * returns what was recorded. Passing AddressScanOptions{true} turns on the search for hidden
 * addresses, which adds "hidden:" events. WithoutHiddenEvents removes those so that the same
 * expected lists cover both settings. The last test checks that a page left unfinished does not
 * affect the next one.
 */
#include "analysis/html/PageReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::html {
namespace {

class RecordingHandler final : public PageEventHandler {
  public:
    std::vector<std::string> events;

    void OnTitle(std::string_view title) override {
        events.push_back("title:" + std::string(title));
    }
    void OnLink(std::string_view target) override {
        events.push_back("link:" + std::string(target));
    }
    void OnMailto(std::string_view address, std::string_view caption) override {
        events.push_back("mailto:" + std::string(address) + "|" + std::string(caption));
    }
    void OnHiddenAddress(std::string_view address) override {
        events.push_back("hidden:" + std::string(address));
    }
};

// With the default options no hidden addresses are sought, so no "hidden:" events appear.
std::vector<std::string> Read(PageReader& reader, std::string_view page,
                              const AddressScanOptions& options = {}) {
    RecordingHandler handler;
    reader.Read(page, handler, options);
    return handler.events;
}

std::vector<std::string> WithoutHiddenEvents(std::vector<std::string> events) {
    std::erase_if(events, [](const std::string& event) { return event.starts_with("hidden:"); });
    return events;
}

struct PageCase {
    const char* name;
    const char* page;
    std::vector<std::string> events;
};

TEST(PageReader, ReportsTitlesLinksAndMailtoLinksInDocumentOrder) {
    // Only A and FRAME make link events. A mailto event follows the link event and comes at the A
    // end tag, so an unclosed mailto link yields only its link event. An A start tag inside an
    // open mailto link yields a link event but no mailto event, and its text joins the outer
    // caption. The "mailto:" prefix matches in any case and the address is everything after it,
    // even if empty. Captions are decoded text with markup dropped, so &nbsp; becomes bytes C2 A0.
    // Title text keeps tags and spaces as written.
    const PageCase cases[] = {
        {"two titles, each reported",
         "<title>First</title><p>x</p><title>Second</title>",
         {"title:First", "title:Second"}},
        {"title text decoded and kept as written",
         "<title> A &amp; <b>B</b>&#x21;</title>",
         {"title: A & <b>B</b>!"}},
        {"title cut off by the end of the page", "<title>Open", {"title:Open"}},
        {"empty title", "<title></title>", {"title:"}},
        {"upper-case mailto",
         "<A HREF=\"MAILTO:Jane@Example.com\">Jane</A>",
         {"link:MAILTO:Jane@Example.com", "mailto:Jane@Example.com|Jane"}},
        {"mixed-case mailto",
         "<a href='MailTo:x@y.org'>x</a>",
         {"link:MailTo:x@y.org", "mailto:x@y.org|x"}},
        {"frame and a collected, img, link and area not",
         "<img src=a.png><link href=s.css><area href=m.html><frame src=f.html>"
         "<a href=p.html>x</a><iframe src=i.html></iframe><FRAME SRC='g.html'>",
         {"link:f.html", "link:p.html", "link:g.html"}},
        {"a without href, frame without src", "<a name=top>x</a><frame name=f>", {}},
        {"empty href", "<a href=\"\">x</a><a href>y</a>", {"link:", "link:"}},
        {"nested markup in a caption",
         "<a href=\"mailto:x@y.com\"><b>Bold</b> and <i>it</i>&nbsp;&amp;</a>",
         {"link:mailto:x@y.com", "mailto:x@y.com|Bold and it\xC2\xA0&"}},
        {"caption keeps no comment, script or style text",
         "<a href=mailto:a@b.cc>A<!-- c --><script>s</script><style>t</style>B</a>",
         {"link:mailto:a@b.cc", "mailto:a@b.cc|AB"}},
        {"unterminated mailto link",
         "<a href=\"mailto:x@y.com\">never closed",
         {"link:mailto:x@y.com"}},
        {"a start tag inside a mailto link begins no new one",
         "<a href=\"mailto:a@b.com\">one <a href=\"mailto:c@d.com\">two</a> three</a>",
         {"link:mailto:a@b.com", "link:mailto:c@d.com", "mailto:a@b.com|one two"}},
        {"address is everything after the prefix",
         "<a href=\"mailto:\">e</a>",
         {"link:mailto:", "mailto:|e"}},
        {"href value decoded, legacy reference before = kept",
         "<a href=\"/p?a=1&amp;b=2&copy=3&lang=en\">x</a>",
         {"link:/p?a=1&b=2&copy=3&lang=en"}},
        {"first of duplicate hrefs", "<a href=one.html href=two.html>x</a>", {"link:one.html"}},
        {"markup in script, style and comments is not read",
         "<script>document.write('<a href=\"js.html\">')</script>"
         "<style>/* <a href=css.html> */</style><!-- <a href=c.html> -->",
         {}},
        {"an A end tag inside a script does not end a mailto link",
         "<a href=mailto:a@b.cc>x<script>'</a>'</script>y</a>",
         {"link:mailto:a@b.cc", "mailto:a@b.cc|xy"}},
        {"order of events",
         "<a href=1>one</a><title>T</title><a href=mailto:m@n.op>m</a><frame src=2>",
         {"link:1", "title:T", "link:mailto:m@n.op", "mailto:m@n.op|m", "link:2"}},
    };
    // One reader serves all cases, so these rows also show that no case leaves state behind for
    // the next.
    PageReader reader;
    for (const PageCase& c : cases) {
        EXPECT_EQ(Read(reader, c.page), c.events) << c.name;
        // Seeking hidden addresses adds its own events and changes none of these.
        EXPECT_EQ(WithoutHiddenEvents(Read(reader, c.page, AddressScanOptions{true})), c.events)
            << c.name << ", hidden addresses sought";
    }
}

// With the search on, one hidden event comes before the link event and another comes while the
// caption is open. The mailto caption shows the address where the span's "[email protected]" text
// stood. With the search off, the same page yields only the link event.
TEST(PageReader, WithHiddenAddressesSoughtAProtectedLinkIsAMailtoLinkWithTheCaptionShown) {
    const std::string link = "/cdn-cgi/l/email-protection#6b0f0e18002b0e130a061b070e45080406";
    const std::string page = "<a href='" + link +
                             "'>Desk: <span data-cfemail=6b0f0e18002b0e130a061b070e45080406>"
                             "[email&#160;<b>protected</b>]</span>!</a><p>after</p>";
    PageReader reader;
    EXPECT_EQ(Read(reader, page, AddressScanOptions{true}),
              (std::vector<std::string>{"hidden:desk@example.com", "link:" + link,
                                        "hidden:desk@example.com",
                                        "mailto:desk@example.com|Desk: desk@example.com!"}));
    EXPECT_EQ(Read(reader, page), (std::vector<std::string>{"link:" + link}));
}

// Only TITLE, SCRIPT and STYLE hold text of their own kind; the elements a browser would also
// read as text (the NOFRAMES of a frameset page, an IFRAME's fallback, ...) keep links here.
TEST(PageReader, ReadsLinksInsideElementsThatBrowsersReadAsText) {
    // Upper-case NOFRAMES shows that element names match in any case. For every element, the link
    // after its end tag is still reported.
    const char* const elements[] = {"noframes", "iframe",    "noembed", "textarea",
                                    "xmp",      "plaintext", "NOFRAMES"};
    const std::vector<std::string> expected = {"link:f.html", "link:in.html", "link:mailto:m@n.op",
                                               "mailto:m@n.op|Write to us & more",
                                               "link:after.html"};
    PageReader reader;
    for (const std::string element : elements) {
        const std::string page = "<frameset><frame src=f.html></frameset><" + element +
                                 "><a href=in.html>in</a><a href=\"mailto:m@n.op\">Write <b>to</b> "
                                 "us &amp; more</a></" +
                                 element + "><a href=after.html>after</a>";
        EXPECT_EQ(Read(reader, page), expected) << element;
    }
}

TEST(PageReader, CarriesNothingFromOnePageToTheNext) {
    PageReader reader;
    // This page ends inside an open mailto caption and an unterminated script string. The next
    // page's "</a>" then gives no mailto event, which shows that neither state carried over.
    Read(reader, "<a href=mailto:a@b.cc>open caption<script>var s = '");
    EXPECT_EQ(Read(reader, "text</a><title>T</title>"), (std::vector<std::string>{"title:T"}));
    // An unterminated title does not swallow the next page's link.
    Read(reader, "<title>open");
    EXPECT_EQ(Read(reader, "<a href=x>y</a>"), (std::vector<std::string>{"link:x"}));
}

}  // namespace
}  // namespace tolvane::html
