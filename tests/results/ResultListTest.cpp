/*
 * Checks the bookkeeping of ResultList: the saved flag that tells whether the user exported the
 * current rows, clearing, the row and clear listeners, and the domain statuses that lookups attach
 * to rows. The saved flag is driven through scripted sequences of real exports, an auto-save,
 * sorts and clears in a TempFolder, so the order of calls is what each case tests. Domain statuses
 * match by address or domain whatever the letter case, are remembered for rows added later, and
 * are forgotten when the list is cleared.
 */
#include "results/ResultList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/AutoSaveFile.h"
#include "results/ResultCsvLine.h"
#include "results/ResultExport.h"
#include "storage/TempFolder.h"

namespace tolvane {
namespace {

using testing::NamesIn;
using testing::ReadTestFile;
using testing::TempFolder;
using testing::WriteTestFile;

// One action on the list per step; a case is a sequence of them.
enum class Step { AddRow, ExportWritten, ExportFailed, Sort, AutoSave, Clear };

// Gives AutoSaveCheck a clock that never moves, so the auto-save step behaves the same on every
// run.
class FixedClock : public AutoSaveClock {
  public:
    std::uint32_t NowTicks() const override { return 3'600'000; }
    LocalDateTime LocalNow() const override { return {2026, 12, 16, 10, 0}; }
};

TEST(ResultsSaved, OnlyAWrittenExportSetsItAndEveryNewRowClearsIt) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool saved;
    };
    // Reading down the table: only a written export sets the flag and a new row clears it. A
    // failed export, a sort and a clear leave it as it was, so a failed export after a written one
    // still reads saved. A written auto-save does not set it.
    const Case cases[] = {
        {"at start-up", {}, false},
        {"a new row", {Step::AddRow}, false},
        {"an export", {Step::AddRow, Step::ExportWritten}, true},
        {"a row after an export", {Step::AddRow, Step::ExportWritten, Step::AddRow}, false},
        {"a failed export", {Step::AddRow, Step::ExportFailed}, false},
        {"a failed export after a written one",
         {Step::AddRow, Step::ExportWritten, Step::ExportFailed},
         true},
        {"a sort keeps it", {Step::AddRow, Step::ExportWritten, Step::Sort}, true},
        {"an auto-save is not the user's save", {Step::AddRow, Step::AutoSave}, false},
        {"clearing keeps it", {Step::AddRow, Step::ExportWritten, Step::Clear}, true},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        ResultList results;
        std::uint32_t autoSaveTick = 0;
        for (Step step : c.steps) {
            switch (step) {
                case Step::AddRow:
                    results.AddResultRow(
                        {"a" + std::to_string(results.RowCount()) + "@b.com", "T", "L", ""});
                    break;
                case Step::ExportWritten:
                    ASSERT_TRUE(
                        ExportResults(results, ResultExport::ExcelCsv, folder.Path() / "out.csv")
                            .written)
                        << c.name;
                    break;
                case Step::ExportFailed:
                    // The missing subfolder makes this export fail.
                    ASSERT_FALSE(ExportResults(results, ResultExport::ExcelCsv,
                                               folder.Path() / "missing" / "out.csv")
                                     .written)
                        << c.name;
                    break;
                case Step::Sort:
                    results.SortResults(ResultColumn::PageLocation);
                    break;
                case Step::AutoSave:
                    // The auto-save must really write, so the case shows that a written auto-save
                    // still does not count as the user's save.
                    ASSERT_EQ(
                        AutoSaveCheck({true, 5}, autoSaveTick, results, folder.Path(), FixedClock())
                            .outcome,
                        AutoSaveOutcome::Saved)
                        << c.name;
                    break;
                case Step::Clear:
                    results.ClearResults();
                    break;
            }
        }
        EXPECT_EQ(results.ResultsSaved(), c.saved) << c.name;
    }
}

TEST(ClearResults, RemovesTheRowsAndForgetsTheReportedAddresses) {
    ResultList results;
    results.FoundEmails().Add("a@b.com");
    results.AddResultRow({"a@b.com", "T", "L", ""});
    results.ClearResults();
    EXPECT_EQ(results.RowCount(), 0U);
    EXPECT_EQ(results.FoundEmails().Count(), 0U);
    // After the clear, the capitalised form of the added address is not found either.
    EXPECT_FALSE(results.FoundEmails().Contains("A@B.COM"));
}

TEST(SetRowsKept, RowsThatAreNotKeptStillReachTheListenerInOrder) {
    ResultList results;
    std::vector<std::string> heard;
    results.SetRowListener([&heard](const ResultRow& row) { heard.push_back(row.email); });
    // With rows not kept, each added row still reaches the listener but is not stored. The saved
    // flag stays false even though the list holds nothing.
    results.SetRowsKept(false);
    results.AddResultRow({"a@b.com", "T", "L", ""});
    results.AddResultRow({"c@d.com", "T", "L", ""});
    EXPECT_EQ(heard, (std::vector<std::string>{"a@b.com", "c@d.com"}));
    EXPECT_EQ(results.RowCount(), 0U);
    EXPECT_FALSE(results.ResultsSaved());
    // Keeping rows again stores new ones, and the listener still hears them, making three in all.
    results.SetRowsKept(true);
    results.AddResultRow({"e@f.com", "T", "L", ""});
    EXPECT_EQ(results.RowCount(), 1U);
    EXPECT_EQ(heard.size(), 3U);
}

TEST(ClearResults, TellsItsListenerOnceTheRowsAreGone) {
    ResultList results;
    results.AddResultRow({"a@b.com", "T", "L", ""});
    // 99 is a sentinel, so a zero proves that the listener ran and saw the rows already removed.
    std::size_t rowsSeen = 99;
    int calls = 0;
    results.SetClearListener([&] {
        rowsSeen = results.RowCount();
        ++calls;
    });
    results.ClearResults();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rowsSeen, 0U);
}

TEST(ResultList, ADomainsStatusReachesItsRowsNowAndLaterWhateverTheirLetterCase) {
    ResultList results;
    results.AddResultRow({"a@Mail.Example", "", "", ""});
    results.AddResultRow({"b@other.example", "", "", ""});
    // The domain matches whatever the letter case (Mail.Example). The count returned is of rows
    // changed at that moment: one.
    EXPECT_EQ(results.SetDomainStatus("mail.example", "null-mx"), 1u);
    // The status is remembered for the domain, so this later row gets it when added, whatever its
    // case.
    results.AddResultRow({"c@MAIL.example", "", "", ""});
    ASSERT_EQ(results.RowCount(), 3u);
    EXPECT_EQ(results.Rows()[0].domainStatus, "null-mx");
    EXPECT_EQ(results.Rows()[1].domainStatus, "");
    EXPECT_EQ(results.Rows()[2].domainStatus, "null-mx") << "a row added after the answer";
    // The domain status is the fifth CSV field.
    EXPECT_EQ(ResultCsvLine(results.Rows()[2]), "c@MAIL.example,,,,null-mx\r\n");
    results.ClearResults();
    // ClearResults drops the remembered status, so a new row of the same domain starts empty.
    results.AddResultRow({"d@mail.example", "", "", ""});
    EXPECT_EQ(results.Rows()[0].domainStatus, "") << "a cleared list forgets the answers";
}

TEST(ResultList, AnAddressesStatusFindsItsRowByTheAddressAlsoAfterASort) {
    ResultList results;
    results.AddResultRow({"b@x.org", "", "", ""});
    results.AddResultRow({"A@y.org", "", "", ""});
    results.AddResultRow({"c@x.org", "", "", ""});
    // The address matches whatever its letter case, and only its own row changes.
    EXPECT_EQ(results.SetAddressDomainStatus("a@Y.ORG", "mx"), 1u);
    EXPECT_EQ(results.Rows()[1].domainStatus, "mx");
    EXPECT_EQ(results.Rows()[0].domainStatus, "");

    results.SortResults(ResultColumn::Email);
    ASSERT_EQ(results.Rows()[2].email, "c@x.org");
    EXPECT_EQ(results.SetAddressDomainStatus("c@x.org", "no-mail"), 1u);
    EXPECT_EQ(results.Rows()[2].domainStatus, "no-mail") << "the row where the sort put it";
    EXPECT_EQ(results.Rows()[1].domainStatus, "") << "b@x.org has not been answered";
    EXPECT_EQ(results.Rows()[0].domainStatus, "mx");
    results.AddResultRow({"d@X.org", "", "", ""});
    EXPECT_EQ(results.Rows()[3].domainStatus, "no-mail") << "a row of the domain added later";

    // An address that is not in the list changes nothing and returns 0.
    EXPECT_EQ(results.SetAddressDomainStatus("nobody@x.org", "mx"), 0u);
    results.ClearResults();
    results.AddResultRow({"e@z.org", "", "", ""});
    // The cleared row is no longer found.
    EXPECT_EQ(results.SetAddressDomainStatus("b@x.org", "mx"), 0u) << "a cleared row is gone";
    EXPECT_EQ(results.SetAddressDomainStatus("e@z.org", "implicit"), 1u);
    EXPECT_EQ(results.Rows()[0].domainStatus, "implicit");
}

TEST(ResultList, ADomainsStatusFindsItsRowsWhereASortPutThem) {
    ResultList results;
    results.AddResultRow({"b@x.org", "", "", ""});
    results.AddResultRow({"a@y.org", "", "", ""});
    results.AddResultRow({"c@X.org", "", "", ""});
    results.SortResults(ResultColumn::Email);
    ASSERT_EQ(results.Rows()[0].email, "a@y.org");
    // Both x.org rows get the status wherever the sort put them, and the count is 2.
    EXPECT_EQ(results.SetDomainStatus("x.ORG", "mx"), 2u);
    EXPECT_EQ(results.Rows()[0].domainStatus, "");
    EXPECT_EQ(results.Rows()[1].domainStatus, "mx");
    EXPECT_EQ(results.Rows()[2].domainStatus, "mx");
}

}  // namespace
}  // namespace tolvane
