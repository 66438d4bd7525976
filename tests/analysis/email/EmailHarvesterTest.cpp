#include "analysis/email/EmailHarvester.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tolvane
