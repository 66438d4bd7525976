// Hidden addresses the whole way the analysis takes them: a page read by the page reader and
// harvested, and a local file harvested in chunks.
#include "analysis/html/HiddenAddressReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/email/EmailHarvester.h"
#include "analysis/html/PageReader.h"
#include "analysis/lists/BuiltinLists.h"

namespace tolvane {
namespace {

class RecordingSink final : public ResultSink {
  public:
    void AddResultRow(ResultRow row) override { rows.push_back(std::move(row)); }
    std::vector<ResultRow> rows;
};

class DefaultFilters final : public EmailFilterOptions {
  public:
    const EmailFilterSettings& CurrentEmailFilters() const override { return settings_; }

  private:
    EmailFilterSettings settings_ = DefaultEmailFilters();
};

// A harvester with the built-in filters and labels, and the rows it reports.
class HarvestRig {
  public:
    DefaultFilters filters;
    SortedStringList tlds = MakeTldList();
    FoldedStringSet found;
    RecordingSink sink;
    PageContext context;
    EmailHarvester harvester{filters, tlds, found, sink, context};

    std::vector<std::string> SortedEmails() const {
        std::vector<std::string> emails;
        for (const ResultRow& row : sink.rows)
            emails.push_back(row.email);
        std::sort(emails.begin(), emails.end());
        return emails;
    }
};

// A fetched page the way the page completion takes it: read (mailto links reported at once,
// hidden addresses kept), then the text scan with the hidden addresses, then the report.
class PagePath final : public HarvestRig, private html::PageEventHandler {
  public:
    void Run(std::string_view location, std::string_view body, bool findHidden) {
        context.location = std::string(location);
        context.title.clear();
        harvester.SetContentVerdict(true);
        hidden_.clear();
        reader_.Read(body, *this, AddressScanOptions{findHidden});
        harvester.ExtractEmails(body, SearchMode::SiteSearch);
        for (const std::string& address : hidden_)
            harvester.AddPageEmail(address);
        harvester.ReportPageEmails(context.title, context.location);
    }

  private:
    void OnTitle(std::string_view title) override { context.title = std::string(title); }
    void OnLink(std::string_view) override {}
    void OnMailto(std::string_view address, std::string_view caption) override {
        harvester.HandleMailtoLink(address, caption);
    }
    void OnHiddenAddress(std::string_view address) override { hidden_.emplace_back(address); }

    html::PageReader reader_;
    std::vector<std::string> hidden_;
};

// A local file read in chunks of `chunk` bytes (0: whole).
std::vector<std::string> FileEmails(std::string_view text, std::size_t chunk, bool findHidden) {
    HarvestRig rig;
    rig.context.location = "/home/u/page.html";
    rig.harvester.SetScanOptions(AddressScanOptions{findHidden});
    if (chunk == 0) chunk = std::max<std::size_t>(text.size(), 1);
    for (std::size_t at = 0; at < text.size(); at += chunk)
        rig.harvester.FeedFile(text.substr(at, chunk));
    rig.harvester.EndFile();
    return rig.SortedEmails();
}

struct HiddenCase {
    const char* name;
    const char* page;
    std::vector<std::string> addresses;  // sorted
};

// Each page hides its addresses from a scan of its bytes: with the option off it gives nothing.
const HiddenCase kHiddenCases[] = {
    {"Cloudflare element",
     "<p>Mail <span class=\"__cf_email__\" data-cfemail=\"42232c2c2302273a232f322e276c212d2f\">"
     "[email&#160;protected]</span> today</p>",
     {"anna@example.com"}},
    {"Cloudflare link",
     "<a href=\"/cdn-cgi/l/email-protection#9FFDF0FDDFFAE7FEF2EFF3FAB1F0EDF8\">"
     "Write</a>",
     {"bob@example.org"}},
    {"Cloudflare link with a query, absolute",
     "<a href='https://shop.example.net/cdn-cgi/l/email-protection#117270637d517469707c617d743f"
     "7f74652e6264737b7472652c5978'>x</a>",
     {"carl@example.net"}},
    {"Cloudflare text around an address, trimmed",
     "<span data-cfemail=\"5575393a2015302d34382539307b363a3875\">x</span>",
     {"lou@example.com"}},
    {"Cloudflare non-ASCII address: no address, and no part of one",
     "<span data-cfemail=\"5a3099e6283d3f341a3f223b372a363f743e3f\"></span>"
     "<span data-cfemail=\"2c45424a436c41ef90424f444942024849\"></span>",
     {}},
    {"Cloudflare text that is no address",
     "<span data-cfemail=\"33735b525d575f56\">x</span>"
     "<a href=\"/cdn-cgi/l/email-protection#33735b525d575f56\">y</a>"
     "<span data-cfemail=\"zz\">z</span>",
     {}},
    {"decimal and hexadecimal references",
     "<p>dora&#64;example&#46;com, eli&#x40;example.org</p>",
     {"dora@example.com", "eli@example.org"}},
    {"named references", "<p>eve&commat;example&period;org</p>", {"eve@example.org"}},
    {"references in attribute values",
     "<input value=\"fay&#64;example.com\"><img alt='gus&commat;example.com' src=a.png>",
     {"fay@example.com", "gus@example.com"}},
    {"a comment inside an address", "<p>office<!-- -->@example.com</p>", {"office@example.com"}},
    {"inline markup inside an address",
     "<b>hal</b>@<i>example</i>.com and ivy<span>&#64;</span>example.<em>com</em>",
     {"hal@example.com", "ivy@example.com"}},
    {"bracketed at and dot in text",
     "<p>anna [at] example [dot] com</p><p>max(at)example(dot)com</p>"
     "<p>NED {At} EXAMPLE {dOt} ORG</p>",
     {"NED@EXAMPLE.ORG", "anna@example.com", "max@example.com"}},
    {"bracketed at and dot around markup and references",
     "<p>ola <b>[at]</b>&nbsp;example&#32;[dot] com</p>",
     {"ola@example.com"}},
    {"bracketed at and dot in an attribute value",
     "<img title=\"pia [at] example [dot] com\">",
     {"pia@example.com"}},
    {"a block element keeps the words apart",
     "<p>Contact</p><p>jo&#64;example.com</p><td>Mail:</td><td>kim&#64;example.com</td>"
     "<div>lee</div>&#64;example.com<br>mo<br>&#64;example.com",
     {"jo@example.com", "kim@example.com"}},
    {"script and style show no text",
     "<script>var a = 'qa&#64;example.com'; // rob [at] example [dot] com</script>"
     "<style>/* sue [at] example [dot] com */</style>",
     {}},
    {"spelled-out addresses",
     "<p>Write uma at example dot com or Info AT Example D0T co DOT uk.</p>"
     "<p>ivy @ example . org, joe @ example.net, ada_at_example_dot_com</p>",
     {"Info@Example.co.uk", "ada@example.com", "ivy@example.org", "joe@example.net",
      "uma@example.com"}},
    {"angle brackets, in text and as tags",
     "<p>kim&lt;at&gt;example&lt;dot&gt;com</p><p>lou<at>example<d0t>org</p>",
     {"kim@example.com", "lou@example.org"}},
    {"an address joined from two attributes",
     "<a class=\"mail\" data-user=\"desk\" data-domain=\"example.com\">Mail us</a>"
     "<span data-name=\"sales\" data-host=\"example\" data-tld=\"org\"></span>"
     "<span data-user=\"x\" data-domain=\"example.png\"></span><i data-user=\"y\"></i>",
     {"desk@example.com", "sales@example.org"}},
    {"structured data",
     "<script type=\"application/ld+json\">{\"@type\":\"Person\",\"email\":"
     "\"mailto:bea(at)example(dot)com\",\"alt\":\"cy at example dot net\"}</script>"
     "<meta itemprop=\"email\" content=\"dag at example dot org\">"
     "<link itemprop=\"email\" href=\"mailto:eli [at] example [dot] org\">",
     {"bea@example.com", "cy@example.net", "dag@example.org", "eli@example.org"}},
    {"decoys",
     "<p>Look at example dot com.</p><p>Knock [at] the door.</p><img src=\"logo@2x.png\">"
     "<p>Meet at noon (at the door) [dot] com</p><p>Find us at example dot com, look at "
     "this dot matrix, a file_at_home_dot_png</p><span data-user=\"z\">x</span>"
     "<script>var s = 'not at example dot com';</script>",
     {}},
};

TEST(HiddenAddresses, EachFormGivesItsAddressInAPageAndInAFileFedWholeAndByteByByte) {
    for (const HiddenCase& c : kHiddenCases) {
        PagePath page;
        page.Run("http://h.example/", c.page, true);
        EXPECT_EQ(page.SortedEmails(), c.addresses) << c.name << ", page";
        EXPECT_EQ(FileEmails(c.page, 0, true), c.addresses) << c.name << ", file whole";
        EXPECT_EQ(FileEmails(c.page, 1, true), c.addresses) << c.name << ", file byte by byte";
        EXPECT_EQ(FileEmails(c.page, 7, true), c.addresses) << c.name << ", file in 7-byte chunks";

        PagePath off;
        off.Run("http://h.example/", c.page, false);
        EXPECT_EQ(off.SortedEmails(), std::vector<std::string>()) << c.name << ", page, off";
        EXPECT_EQ(FileEmails(c.page, 0, false), std::vector<std::string>())
            << c.name << ", file, off";
    }
}

struct DecoyCase {
    const char* name;
    const char* page;
    std::vector<std::string> found;         // sorted, hidden addresses sought
    std::vector<std::string> foundPlainly;  // sorted, with the option off
};

// Text a page hides from people is a trap for programs that read it: it is left out of the text
// as a browser leaves it out, and the plain scan finds what it always found.
const DecoyCase kDecoyCases[] = {
    {"display:none",
     "hej<span style=\"display:none\">null</span>@studio.dk",
     {"hej@studio.dk"},
     {}},
    {"display:none with spaces, letter case and !important",
     "hej<span style=\" DISPLAY : None ! Important ;color:red\">null</span>@studio.dk",
     {"hej@studio.dk"},
     {}},
    {"visibility:hidden and collapse",
     "hej<span style=\"visibility:hidden\">null</span>@studio.dk "
     "ida<span style=\"Visibility: COLLAPSE\">null</span>@studio.dk",
     {"hej@studio.dk", "ida@studio.dk"},
     {}},
    {"hidden attribute, bare and with a value",
     "hej<span hidden>null</span>@studio.dk ada<b hidden=\"hidden\">null</b>@studio.dk",
     {"ada@studio.dk", "hej@studio.dk"},
     {}},
    {"nested elements of the same name",
     "hej<span hidden>nu<span>ll</span><span hidden>x</span>ll</span>@studio.dk",
     {"hej@studio.dk"},
     {}},
    {"nested elements of other names, one never closed",
     "hej<span style=\"display:none\"><b>n</b><i>u<em>ll</span>@studio.dk",
     {"hej@studio.dk"},
     {}},
    {"void elements inside",
     "hej<span hidden>nu<br><img src=\"x.png\">ll<wbr></span>@studio.dk",
     {"hej@studio.dk"},
     {}},
    {"hidden text beside visible text",
     "<p>Mail hej<span hidden>null</span>@studio.dk or <b>ola</b>@studio.dk</p>",
     {"hej@studio.dk", "ola@studio.dk"},
     {}},
    {"an address wholly inside is left out",
     "<p hidden>kim&#64;studio.dk</p><div style=\"display:none\">kai [at] studio [dot] dk</div>",
     {},
     {}},
    {"an address wholly inside in plain bytes is still found by the plain scan",
     "<p hidden>trap@studio.dk</p>",
     {"trap@studio.dk"},
     {"trap@studio.dk"}},
    {"display:none in an attribute that is no style does not hide",
     "<span data-x=\"display:none\" title=\"visibility:hidden\" class=\"hidden\">ulf</span>"
     "@studio.dk",
     {"ulf@studio.dk"},
     {}},
    {"a later declaration or a style that shows the element wins",
     "<span style=\"display:none; display:inline\">eva</span>@studio.dk "
     "<span style=\"display:inline !important;display:none\">ib</span>@studio.dk "
     "<span hidden style=\"display:inline\">liv</span>@studio.dk",
     {"eva@studio.dk", "ib@studio.dk", "liv@studio.dk"},
     {}},
    {"other declarations and values do not hide",
     "<span style=\"display:inline-block;visibility:visible;content-visibility:auto\">"
     "mia</span>@studio.dk <span style=\"--display:none\">max</span>@studio.dk",
     {"max@studio.dk", "mia@studio.dk"},
     {}},
    {"comments in a style are read as CSS reads them",
     "<span style=\"/* display:none */ color:red\">kaj</span>@studio.dk "
     "hej<span style=\"display:/**/none\">null</span>@studio.dk",
     {"hej@studio.dk", "kaj@studio.dk"},
     {}},
    {"a visible child of a visibility:hidden parent is shown",
     "<div style=\"visibility:hidden\">null<p style=\"visibility:visible\">vera&#64;studio.dk"
     "</p>null&#64;studio.dk</div>",
     {"vera@studio.dk"},
     {}},
    {"a visible child of a display:none parent is not",
     "<div style=\"display:none\"><p style=\"visibility:visible\">null&#64;studio.dk</p></div>",
     {},
     {}},
    {"a display:none block parts no words, a visibility:hidden block does",
     "hej<div hidden>null</div>@studio.dk ada<div style=\"visibility:hidden\">x</div>@studio.dk",
     {"hej@studio.dk"},
     {}},
    {"an element never closed is hidden up to the end of its parent",
     "<div>ask<span hidden>null</div>@studio.dk<p>bo&#64;studio.dk</p>",
     {"bo@studio.dk"},
     {}},
};

TEST(HiddenAddresses, TextHiddenFromPeopleIsLeftOutOfTheText) {
    for (const DecoyCase& c : kDecoyCases) {
        PagePath page;
        page.Run("http://h.example/", c.page, true);
        EXPECT_EQ(page.SortedEmails(), c.found) << c.name << ", page";
        EXPECT_EQ(FileEmails(c.page, 0, true), c.found) << c.name << ", file whole";
        EXPECT_EQ(FileEmails(c.page, 1, true), c.found) << c.name << ", file byte by byte";

        PagePath off;
        off.Run("http://h.example/", c.page, false);
        EXPECT_EQ(off.SortedEmails(), c.foundPlainly) << c.name << ", page, off";
        EXPECT_EQ(FileEmails(c.page, 0, false), c.foundPlainly) << c.name << ", file, off";
    }
}

TEST(HiddenAddresses, AMailtoCaptionLeavesOutHiddenTextOnlyWhenHiddenAddressesAreSought) {
    const std::string page =
        "<a href=\"mailto:desk@studio.dk\">Write <span style=\"display:none\">spam</span>to "
        "<b hidden>x</b>us</a>";
    PagePath on;
    on.Run("http://h.example/", page, true);
    ASSERT_EQ(on.sink.rows.size(), 1u);
    EXPECT_EQ(on.sink.rows[0].emailCaption, "Write to us");
    PagePath off;
    off.Run("http://h.example/", page, false);
    ASSERT_EQ(off.sink.rows.size(), 1u);
    EXPECT_EQ(off.sink.rows[0].emailCaption, "Write spamto xus");
}

TEST(HiddenAddresses, RowsCarryTitleLocationAndLinkCaptionAndEachAddressComesOnce) {
    const std::string page =
        "<title>Contact &amp; more</title>"
        // A protected link whose caption is a protected element: the caption a browser shows.
        "<a href=\"/cdn-cgi/l/email-protection#6b0f0e18002b0e130a061b070e45080406\">Desk: "
        "<span class=\"__cf_email__\" data-cfemail=\"6b0f0e18002b0e130a061b070e45080406\">"
        "[email&#160;protected]</span></a>"
        "<a href=\"/cdn-cgi/l/email-protection#0762716647627f666a776b622964686a\">Write to "
        "<b>Eva</b></a>"
        "<p>zed&#64;example.com, zed [at] example [dot] com, Zed@Example.com and "
        "amy&#64;example.com</p>";
    PagePath path;
    path.Run("http://h.example/contact.html", page, true);
    const std::vector<ResultRow> expected = {
        {"desk@example.com", "Contact & more", "http://h.example/contact.html",
         "Desk: desk@example.com"},
        {"eva@example.com", "Contact & more", "http://h.example/contact.html", "Write to Eva"},
        {"amy@example.com", "Contact & more", "http://h.example/contact.html", ""},
        {"Zed@Example.com", "Contact & more", "http://h.example/contact.html", ""},
    };
    EXPECT_EQ(path.sink.rows, expected);

    // The same page again reports nothing: every address is remembered.
    path.Run("http://h.example/again.html", page, true);
    EXPECT_EQ(path.sink.rows.size(), expected.size());

    // Off, the page gives its plain address only; its protected links are no mailto links.
    PagePath off;
    off.Run("http://h.example/contact.html", page, false);
    EXPECT_EQ(off.SortedEmails(), (std::vector<std::string>{"Zed@Example.com"}));
}

TEST(HiddenAddressReader, AFileTagOrCommentThatGoesOnAndOnIsReadAsTextFromTheNextChunk) {
    // Without the start over, the comment would hide the address and the tokenizer would keep
    // the whole comment in memory.
    const std::string longComment = "<!-- " +
                                    std::string(3 * html::HiddenAddressReader::kLongestToken, 'x') +
                                    " <p>kay&#64;example.com</p>";
    EXPECT_EQ(FileEmails(longComment, 64 * 1024, true),
              (std::vector<std::string>{"kay@example.com"}));
    const std::string longTag = "<a title='" +
                                std::string(3 * html::HiddenAddressReader::kLongestToken, 'x') +
                                " <p>lia&#64;example.com</p>";
    EXPECT_EQ(FileEmails(longTag, 64 * 1024, true), (std::vector<std::string>{"lia@example.com"}));
    // A comment shorter than that hides what it holds, as in a browser.
    EXPECT_EQ(FileEmails("<!-- " + std::string(1000, 'x') + " <p>mo&#64;example.com</p> -->",
                         64 * 1024, true),
              std::vector<std::string>());
}

}  // namespace
}  // namespace tolvane
