#include "analysis/email/EmailHarvester.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "analysis/lists/BuiltinLists.h"

namespace tolvane {
namespace {

class RecordingSink : public ResultSink {
  public:
    void AddResultRow(ResultRow row) override { rows.push_back(std::move(row)); }
    std::vector<ResultRow> rows;
};

class EditableFilters : public EmailFilterOptions {
  public:
    const EmailFilterSettings& CurrentEmailFilters() const override { return settings; }
    EmailFilterSettings settings = DefaultEmailFilters();
};

class EmailHarvesterTest : public ::testing::Test {
  protected:
    // One fetched page as the page completion runs it: mailto links while parsing, then the scan.
    void RunPage(const std::string& title, const std::string& location, const std::string& body,
                 const std::vector<std::pair<std::string, std::string>>& mailtos = {},
                 bool accepted = true) {
        context.title = title;
        context.location = location;
        harvester.SetContentVerdict(accepted);
        for (const auto& [target, caption] : mailtos)
            harvester.HandleMailtoLink(target, caption);
        harvester.ExtractEmails(accepted ? body : std::string(), SearchMode::SiteSearch);
        harvester.ReportPageEmails(context.title, context.location);
    }

    // The rows of one file fed in chunks of the given size, with an empty memory of addresses.
    std::vector<std::string> FileEmails(const char* path, std::string_view text,
                                        std::size_t chunk) {
        found.Clear();
        sink.rows.clear();
        context.location = path;
        for (std::size_t at = 0; at < text.size(); at += chunk)
            harvester.FeedFile(text.substr(at, chunk));
        harvester.EndFile();
        return Emails();
    }

    std::vector<std::string> Emails() const {
        std::vector<std::string> emails;
        for (const auto& row : sink.rows)
            emails.push_back(row.email);
        return emails;
    }

    EditableFilters filters;
    SortedStringList tlds = MakeTldList();
    FoldedStringSet found;
    RecordingSink sink;
    PageContext context;
    EmailHarvester harvester{filters, tlds, found, sink, context};
};

TEST_F(EmailHarvesterTest, PageRowsAscendAfterMailtoRowsAndAreUnique) {
    RunPage("Contact us", "http://h/c.html",
            "zed@x.com bob@x.com Bob@X.com bob@x.com <a href='mailto:amy@x.com'>",
            {{"zoe@x.com?subject=hi", "Write Zoe"}});
    ASSERT_EQ(sink.rows.size(), 4u);
    EXPECT_EQ(sink.rows[0], (ResultRow{"zoe@x.com", "Contact us", "http://h/c.html", "Write Zoe"}));
    EXPECT_EQ(sink.rows[1], (ResultRow{"amy@x.com", "Contact us", "http://h/c.html", ""}));
    EXPECT_EQ(Emails(),
              (std::vector<std::string>{"zoe@x.com", "amy@x.com", "bob@x.com", "zed@x.com"}));
    EXPECT_EQ(found.Count(), 4u);
}

TEST_F(EmailHarvesterTest, MailtoAlsoInBodyGivesOneRowWithCaption) {
    RunPage("T", "http://h/", "write to ann@x.org now", {{"ann@x.org", "Ann"}});
    ASSERT_EQ(sink.rows.size(), 1u);
    EXPECT_EQ(sink.rows[0].emailCaption, "Ann");
}

TEST_F(EmailHarvesterTest, AddressInOtherCaseOnLaterPageIsNotReportedAgain) {
    RunPage("One", "http://h/1", "Jane@Example.COM");
    RunPage("Two", "http://h/2", "jane@example.com JANE@EXAMPLE.COM");
    EXPECT_EQ(Emails(), (std::vector<std::string>{"Jane@Example.COM"}));
}

TEST_F(EmailHarvesterTest, FiltersAndLabelTestDropAddresses) {
    RunPage("T", "http://h/", "x@y.z webmaster@x.com joe@uni.edu ok@x.com logo@2x.png ...a@b.com");
    EXPECT_EQ(Emails(), (std::vector<std::string>{"ok@x.com"}));
    // Refused addresses are not remembered: once the filter is off they are reported.
    filters.settings.excludeUserNames = false;
    RunPage("T", "http://h/2", "webmaster@x.com");
    EXPECT_EQ(Emails(), (std::vector<std::string>{"ok@x.com", "webmaster@x.com"}));
}

TEST_F(EmailHarvesterTest, RefusedPageReportsNothingButLaterPagesDo) {
    RunPage("T", "http://h/", "ann@x.org", {{"bob@x.org", "Bob"}}, /*accepted=*/false);
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_EQ(found.Count(), 0u);
    RunPage("T", "http://h/2", "ann@x.org", {{"bob@x.org", "Bob"}});
    EXPECT_EQ(Emails(), (std::vector<std::string>{"bob@x.org", "ann@x.org"}));
}

TEST_F(EmailHarvesterTest, DomainInclusionWithEmptyListRefusesMailtoToo) {
    filters.settings.requireDomains = true;
    RunPage("T", "http://h/", "ann@x.org", {{"bob@x.org", "Bob"}});
    EXPECT_TRUE(sink.rows.empty());
}

TEST_F(EmailHarvesterTest, MailtoTakesTheTitleKnownAtThatMoment) {
    context.location = "http://h/";
    context.title = "";
    harvester.SetContentVerdict(true);
    harvester.HandleMailtoLink("early@x.com", "E");
    context.title = "Late title";
    harvester.HandleMailtoLink("late@x.com", "L");
    ASSERT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(sink.rows[0].pageTitle, "");
    EXPECT_EQ(sink.rows[1].pageTitle, "Late title");
}

TEST_F(EmailHarvesterTest, MailtoTextThatIsNoAddressNeverBecomesARow) {
    harvester.SetContentVerdict(true);
    for (const char* target : {"", "?subject=x", "javascript:alert(1)", "a@b", "<b>@x.com"}) {
        harvester.HandleMailtoLink(target, "caption");
    }
    EXPECT_TRUE(sink.rows.empty());
}

// Escapes and letters outside ASCII glued to the front of a match are no part of the address,
// in a page's text and in a file read in chunks, whatever byte a chunk ends at. Rows marked
// "kept" pin results that were right before and must stay.
TEST_F(EmailHarvesterTest, AnEscapeOrALetterOutsideAsciiBeforeAnAddressIsNoPartOfIt) {
    struct Row {
        const char* what;
        std::string text;
        std::vector<std::string> emails;
    };
    const Row rows[] = {
        {"URL-encoded space", "see %20info@site.org", {"info@site.org"}},
        {"encoded plus, upper-case hex", "q=%2Bsales@site.org", {"sales@site.org"}},
        {"encoded quotes around", "?to=%22anna@site.org%22", {"anna@site.org"}},
        {"escape is the whole user part", "%20@site.org", {}},
        {"UTF-8 letter before", "j\xC3\xBCrgen.weber@weber-bau.de", {}},
        {"UTF-8 letter inside the user part", "j\xC3\xBCr.gen@weber-bau.de", {}},
        {"combining mark before", "ju\xCC\x88rgen@weber-bau.de", {}},
        {"Cyrillic letter before", "\xD0\xB8van@site.ru", {}},
        {"Latin-1 byte letter before", "j\xFCrgen@weber-bau.de", {}},
        {"kept: one hex digit after %", "a%b@site.org", {"b@site.org"}},
        {"kept: no hex after %", "100%real@site.org", {"real@site.org"}},
        {"kept: % and one hex then a letter", "50%off@site.org", {"off@site.org"}},
        {"kept: curly quotes",
         "\xE2\x80\x9C"
         "info@site.org\xE2\x80\x9D",
         {"info@site.org"}},
        {"kept: no-break space", "Mail:\xC2\xA0info@site.org", {"info@site.org"}},
        {"kept: fullwidth colon",
         "\xEF\xBC\x9A"
         "info@site.org",
         {"info@site.org"}},
        {"kept: Chinese written without spaces",
         "\xE8\x81\x94\xE7\xB3\xBB"
         "info@site.org",
         {"info@site.org"}},
        {"kept: Windows path", "C:\\name@site.org", {"name@site.org"}},
        {"kept: share path", "\\\\server\\team@site.org", {"team@site.org"}},
        {"kept: escape in text outside a script", "\\u003cfoo@site.org", {"u003cfoo@site.org"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        found.Clear();
        sink.rows.clear();
        RunPage("T", "http://h/", row.text);
        EXPECT_EQ(Emails(), row.emails) << "page";
        // As a file fed a byte at a time, with text before it in the same file.
        found.Clear();
        sink.rows.clear();
        const std::string file = "x " + row.text;
        for (const char byte : file)
            harvester.FeedFile(std::string_view(&byte, 1));
        harvester.EndFile();
        EXPECT_EQ(Emails(), row.emails) << "file";
    }
}

// A script or JSON file has its string escapes read; any other file keeps its backslashes.
TEST_F(EmailHarvesterTest, AScriptOrJsonFileHasItsEscapesReadWhateverItsChunks) {
    const std::string text =
        R"({"a":"\nintake@site.org","b":"ann\u0040site.org","c":"C:\\name@site.org"})";
    struct Row {
        const char* path;
        std::vector<std::string> emails;
    };
    const Row rows[] = {
        {"/d/contacts.json", {"intake@site.org", "ann@site.org", "name@site.org"}},
        {"/d/app.JS", {"intake@site.org", "ann@site.org", "name@site.org"}},
        {"/d/app.mjs", {"intake@site.org", "ann@site.org", "name@site.org"}},
        {"/d/notes.txt", {"nintake@site.org", "name@site.org"}},
        {"/d/json", {"nintake@site.org", "name@site.org"}},
    };
    for (const Row& row : rows) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, text.size()}) {
            SCOPED_TRACE(std::string(row.path) + " in chunks of " + std::to_string(chunk));
            EXPECT_EQ(FileEmails(row.path, text, chunk), row.emails);
        }
    }
}

// An HTML file has the escapes of its script elements read, and only those: a backslash in
// its text, or in an element whose name only begins with "script", stays.
TEST_F(EmailHarvesterTest, AnHtmlFileHasTheEscapesOfItsScriptsReadWhateverItsChunks) {
    const std::string text =
        R"(<p>C:\bar@site.org</p><script type="text/javascript">var a="\nintake@site.org",)"
        R"( b="ann\u0040site.org";</script ><p>\nora@site.org</p><scripty>"\nzed@site.org")"
        R"(</scripty><SCRIPT data-x="a>b">q="\tq@site.org"</SCRIPT>)";
    struct Row {
        const char* path;
        std::vector<std::string> emails;
    };
    const Row rows[] = {
        {"/d/index.html",
         {"bar@site.org", "intake@site.org", "ann@site.org", "nora@site.org", "nzed@site.org",
          "q@site.org"}},
        {"/d/INDEX.HTM",
         {"bar@site.org", "intake@site.org", "ann@site.org", "nora@site.org", "nzed@site.org",
          "q@site.org"}},
        {"/d/notes.txt",
         {"bar@site.org", "nintake@site.org", "nora@site.org", "nzed@site.org", "tq@site.org"}},
    };
    for (const Row& row : rows) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, text.size()}) {
            SCOPED_TRACE(std::string(row.path) + " in chunks of " + std::to_string(chunk));
            EXPECT_EQ(FileEmails(row.path, text, chunk), row.emails);
        }
    }
}

// With international addresses sought, a page and a file (in any chunks) give the addresses with
// letters outside ASCII whole, and one row for the two forms of a domain; without, only the
// ASCII address, as it is written.
TEST_F(EmailHarvesterTest, InternationalAddressesAreFoundWholeAndShownWithUnicodeDomains) {
    const std::string text =
        "Schreiben Sie an müller@bücher.de, info@xn--bcher-kva.de oder Info@BÜCHER.de. "
        "Von jürgen.weber@weber-bau.de; 用户@例子.中国 δοκιμή@παράδειγμα.δοκιμή "
        "und anna@example.org. Nicht: a@bücher.invalidtld";
    const std::vector<std::string> on = {"anna@example.org",          "info@bücher.de",
                                         "jürgen.weber@weber-bau.de", "müller@bücher.de",
                                         "δοκιμή@παράδειγμα.δοκιμή",  "用户@例子.中国"};
    const std::vector<std::string> off = {"anna@example.org", "info@xn--bcher-kva.de"};
    for (const bool international : {true, false}) {
        SCOPED_TRACE(international ? "on" : "off");
        harvester.SetScanOptions(AddressScanOptions{false, international});
        found.Clear();
        sink.rows.clear();
        RunPage("T", "http://h/", text);
        std::vector<std::string> page = Emails();
        std::sort(page.begin(), page.end());
        EXPECT_EQ(page, international ? on : off) << "page";
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, text.size()}) {
            std::vector<std::string> file = FileEmails("/d/notes.txt", text, chunk);
            std::sort(file.begin(), file.end());
            EXPECT_EQ(file, international ? on : off) << "file in chunks of " << chunk;
        }
    }
}

TEST_F(EmailHarvesterTest, FilePassReportsInOrderOfOccurrenceWithFileLocation) {
    context.location = "/home/u/notes.txt";
    harvester.ExtractEmails("zed@x.com then amy@x.com, zed@x.com and x@y.z",
                            SearchMode::FileSearch);
    ASSERT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(sink.rows[0], (ResultRow{"zed@x.com", "", "/home/u/notes.txt", ""}));
    EXPECT_EQ(sink.rows[1], (ResultRow{"amy@x.com", "", "/home/u/notes.txt", ""}));
}

TEST_F(EmailHarvesterTest, RowsOfOnePageShareOneCopyOfItsTitleAndLocation) {
    const std::string longTitle(1 << 20, 't');
    RunPage(longTitle, "http://h/" + std::string(1 << 20, 'p'), "a@h.org b@h.org c@h.org",
            {{"d@h.org", "Desk"}});
    ASSERT_EQ(sink.rows.size(), 4u);
    for (const ResultRow& row : sink.rows) {
        EXPECT_TRUE(row.pageTitle.SharesWith(sink.rows[0].pageTitle)) << row.email;
        EXPECT_TRUE(row.pageLocation.SharesWith(sink.rows[0].pageLocation)) << row.email;
    }
    EXPECT_EQ(sink.rows[0].pageTitle, longTitle);
}

// One text with every kind of junk beside real mailboxes, read as a page, as a file fed whole
// and as a file fed one byte at a time: the same rows and the same drops each way.
TEST(EmailHarvesterJunk, EveryPathDropsTheSameJunkAndKeepsTheMailboxes) {
    const std::string text =
        "Write to anna@site.org or sales@corner.shop. Not name@domain.com, not\n"
        "clone git@github.com:owner/repo.git, see https://token@gitlab.com/x,\n"
        "follow @ben@mastodon.social, key 0123456789abcdef0123456789abcdef@o1.ingest.sentry.io,\n"
        "img logo@2x.png, info@example.com, ben@mastodon.social again in plain text.\n";
    const std::vector<std::string> expectedRows = {"anna@site.org", "ben@mastodon.social",
                                                   "sales@corner.shop"};
    const SortedStringList tlds = MakeTldList();
    const JunkAddressFilter junk(tlds);
    EditableFilters filters;
    enum class Path { Page, FileWhole, FileByteByByte };
    for (Path path : {Path::Page, Path::FileWhole, Path::FileByteByByte}) {
        SCOPED_TRACE(static_cast<int>(path));
        FoldedStringSet found;
        RecordingSink sink;
        PageContext context;
        JunkTally tally;
        EmailHarvester harvester{filters, tlds, found, sink, context};
        harvester.SetJunkFilter(&junk, &tally);
        if (path == Path::Page) {
            harvester.ExtractEmails(text, SearchMode::SiteSearch);
            harvester.ReportPageEmails({}, {});
        } else {
            const std::size_t step = path == Path::FileWhole ? text.size() : 1;
            for (std::size_t at = 0; at < text.size(); at += step)
                harvester.FeedFile(std::string_view(text).substr(at, step));
            harvester.EndFile();
        }
        std::vector<std::string> rows;
        for (const ResultRow& row : sink.rows)
            rows.push_back(row.email);
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, expectedRows);
        // ben@mastodon.social is a row where it stands alone, so its handle is no drop; the
        // ingest key counts as a machine key, info@example.com as a reserved domain, and
        // logo@2x.png not at all, since PNG is no top-level label.
        EXPECT_EQ(tally.Summary(),
                  "5 dropped: 1 placeholder, 1 machine key, 1 reserved domain, 1 ssh path, "
                  "1 url credential");
        EXPECT_FALSE(tally.Contains("anna@site.org"));
    }
}

// The rows a tally's listener hears (--keep-dropped): each dropped address once, as the row it
// would have been, with its reason. A page weighs all its addresses before it reports, so an
// address that is also a row of the page is never heard; a file reports as it reads, so the
// handle @ben@mastodon.social is heard before ben@mastodon.social becomes a row further on.
TEST(EmailHarvesterJunk, TheTallysListenerHearsEachDropOnceAsTheRowItWouldHaveBeen) {
    const std::string text =
        "Not name@domain.com or NAME@domain.com, follow @ben@mastodon.social, clone\n"
        "git@github.com:owner/repo.git, write to anna@site.org; ben@mastodon.social reads it.\n";
    const SortedStringList tlds = MakeTldList();
    const JunkAddressFilter junk(tlds);
    EditableFilters filters;
    const std::vector<std::string> pageHeard = {"git@github.com ssh path",
                                                "name@domain.com placeholder"};
    const std::vector<std::string> fileHeard = {
        "ben@mastodon.social handle", "git@github.com ssh path", "name@domain.com placeholder"};
    const struct {
        const char* name;
        std::size_t step;  // 0: read as a page
        const std::vector<std::string>& heard;
    } paths[] = {
        {"page", 0, pageHeard},
        {"file fed whole", text.size(), fileHeard},
        {"file fed byte by byte", 1, fileHeard},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        FoldedStringSet found;
        RecordingSink sink;
        PageContext context{SharedText("Contact"), SharedText("http://s/contact")};
        JunkTally tally;
        std::vector<std::string> heard;
        tally.SetDroppedListener([&heard](const ResultRow& row, JunkReason reason) {
            EXPECT_EQ(row.pageTitle, "Contact");
            EXPECT_EQ(row.pageLocation, "http://s/contact");
            heard.push_back(row.email + " " + std::string(JunkReasonName(reason)));
        });
        EmailHarvester harvester{filters, tlds, found, sink, context};
        harvester.SetJunkFilter(&junk, &tally);
        if (path.step == 0) {
            harvester.ExtractEmails(text, SearchMode::SiteSearch);
            harvester.ReportPageEmails(context.title, context.location);
        } else {
            for (std::size_t at = 0; at < text.size(); at += path.step)
                harvester.FeedFile(std::string_view(text).substr(at, path.step));
            harvester.EndFile();
        }
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, path.heard);
        // What is heard never becomes a count of found addresses.
        EXPECT_EQ(found.Count(), 2u);
    }
}

TEST(EmailHarvesterJunk, WithoutAFilterEveryAddressIsARowAsBefore) {
    const SortedStringList tlds = MakeTldList();
    EditableFilters filters;
    FoldedStringSet found;
    RecordingSink sink;
    PageContext context;
    EmailHarvester harvester{filters, tlds, found, sink, context};
    harvester.HandleMailtoLink("name@domain.com", "Example");
    harvester.ExtractEmails("git@github.com:x/y token@example.com", SearchMode::SiteSearch);
    harvester.ReportPageEmails({}, {});
    std::vector<std::string> rows;
    for (const ResultRow& row : sink.rows)
        rows.push_back(row.email);
    EXPECT_EQ(rows,
              (std::vector<std::string>{"name@domain.com", "git@github.com", "token@example.com"}));
}

TEST(EmailHarvesterJunk, AJunkMailtoLinkOrHiddenAddressGivesNoRow) {
    const SortedStringList tlds = MakeTldList();
    const JunkAddressFilter junk(tlds);
    EditableFilters filters;
    FoldedStringSet found;
    RecordingSink sink;
    PageContext context;
    JunkTally tally;
    EmailHarvester harvester{filters, tlds, found, sink, context};
    harvester.SetJunkFilter(&junk, &tally);
    harvester.HandleMailtoLink("you@yourcompany.com", "Write us");
    harvester.HandleMailtoLink("office@firm.org", "Office");
    harvester.ExtractEmails("", SearchMode::SiteSearch);
    harvester.AddPageEmail("someone@somewhere.com");
    harvester.AddPageEmail("team@firm.org");
    harvester.ReportPageEmails({}, {});
    ASSERT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(sink.rows[0].email, "office@firm.org");
    EXPECT_EQ(sink.rows[1].email, "team@firm.org");
    EXPECT_EQ(tally.Summary(), "2 dropped: 2 placeholder");
}

}  // namespace
}  // namespace tolvane
