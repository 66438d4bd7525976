/*
 * Runs whole searches of the local fixture site through the window, then checks the results table,
 * the status panels, the single finish notice and the mail domain column. AnsweringChecker
 * replaces the real domain checker: it records each domain asked and answers with one fixed status
 * on a later turn of the event loop. Each test starts a FolderServer on the fixture folder, enters
 * its root address and clicks Start. It then waits, for up to 30 seconds, for the information
 * dialog raised when the search finishes.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "WindowHarness.h"
#include "app/FolderServer.h"

namespace tolvane::testing {
namespace {

// Answers every domain with one status, from the event loop as a resolver does; an answer
// still due when the checker goes is never given.
class AnsweringChecker : public MailDomainChecker {
  public:
    AnsweringChecker(MailDomainStatus status, std::vector<std::string>& asked)
        : status_(status), asked_(asked) {}
    void Check(std::string_view domain, Done done) override {
        asked_.push_back(std::string(domain));
        // A zero timer posts the answer, so done runs after Check has returned and never inside
        // it; done is moved into the lambda along with a copy of the status.
        QTimer::singleShot(0, &context_,
                           [done = std::move(done), status = status_] { done(status); });
    }

  private:
    MailDomainStatus status_;
    // Held by reference: the test owns the vector, and it must outlive the checker.
    std::vector<std::string>& asked_;
    QObject context_;
};

TEST(SiteSearch, CheckedDomainsFillTheDomainColumnOfEveryRow) {
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
    ASSERT_GT(server.Port(), 0);
    WindowHarness harness;
    std::vector<std::string> asked;
    int checkersMade = 0;
    // The factory counts its calls, so the test can show that a single checker serves the whole
    // search.
    harness.domainCheckers = [&] {
        ++checkersMade;
        return std::make_unique<AnsweringChecker>(MailDomainStatus::NullMx, asked);
    };
    harness.Open();
    // Turning domain checking on adds a fifth column, Domain; without it the table has four.
    harness.Find<QCheckBox>("CheckMailDomains").setChecked(true);
    QTest::keyClicks(harness.StartingUrl().lineEdit(),
                     QStringLiteral("http://127.0.0.1:%1/").arg(server.Port()));
    harness.Click(harness.StartButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.dialogs.informations.empty(); }, 30000));
    QAbstractItemModel& rows = *harness.Find<QTableView>("results").model();
    ASSERT_EQ(rows.columnCount(), 5);
    EXPECT_EQ(rows.headerData(4, Qt::Horizontal).toString(), "Domain");
    // Answers can arrive after the notice, so this is polled until every row reads null-mx.
    const auto allAnswered = [&rows] {
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (rows.data(rows.index(row, 4)).toString() != "null-mx") return false;
        }
        // An empty table would pass the loop, so the count of six rows is required as well.
        return rows.rowCount() == 6;
    };
    EXPECT_TRUE(QTest::qWaitFor(allAnswered, 5000));
    EXPECT_EQ(asked.size(), 6U) << "each row's domain is asked for";
    for (const std::string& domain : asked)
        EXPECT_TRUE(domain == "fixture.org" || domain == "Fixture.org") << domain;
    EXPECT_EQ(checkersMade, 1);
}

TEST(SiteSearch, AWholeFixtureSiteShowsItsRowsAndTheFinishNoticeOnce) {
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
    ASSERT_GT(server.Port(), 0);
    const QString root = QStringLiteral("http://127.0.0.1:%1/").arg(server.Port());
    WindowHarness harness;
    harness.Open();
    // The table and the status bar refresh a few times a second; when the notice shows they
    // already hold everything found.
    int rowsAtNotice = -1;
    QString emailsAtNotice;
    // Runs when the notice is raised and records the table and the e-mail panel at that moment.
    harness.dialogs.onInformation = [&] {
        rowsAtNotice = harness.Find<QTableView>("results").model()->rowCount();
        emailsAtNotice = harness.Panel(1).text();
    };
    QTest::keyClicks(harness.StartingUrl().lineEdit(), root);
    harness.Click(harness.StartButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.dialogs.informations.empty(); }, 30000));
    EXPECT_EQ(rowsAtNotice, 6);
    EXPECT_EQ(emailsAtNotice, "E-mails: 6");
    // Cleared so that any later notice cannot overwrite the recorded values.
    harness.dialogs.onInformation = nullptr;
    // Later completions may finish the search again; the notice stays single.
    QTest::qWait(300);
    ASSERT_EQ(harness.dialogs.informations.size(), 1U);
    EXPECT_EQ(harness.dialogs.informations[0].first, "Tolvane E-mail finder");
    EXPECT_EQ(harness.dialogs.informations[0].second, "Searching for E-mails has been finished!");
    EXPECT_TRUE(harness.dialogs.warnings.empty());

    QAbstractItemModel& rows = *harness.Find<QTableView>("results").model();
    std::set<QString> emails;
    for (int row = 0; row < rows.rowCount(); ++row)
        emails.insert(rows.data(rows.index(row, 0)).toString());
    const std::set<QString> expected{"Boss@Fixture.org",    "info@fixture.org",
                                     "docs@fixture.org",    "sales@fixture.org",
                                     "support@fixture.org", "faq.team@fixture.org"};
    EXPECT_EQ(emails, expected);
    EXPECT_EQ(rows.rowCount(), 6);
    EXPECT_EQ(rows.columnCount(), 4);

    EXPECT_EQ(harness.Panel(1).text(), "E-mails: 6");
    EXPECT_TRUE(harness.Panel(2).text().startsWith("Pages: "))
        << harness.Panel(2).text().toStdString();
    EXPECT_TRUE(harness.Panel(0).text().startsWith(root)) << harness.Panel(0).text().toStdString();
    EXPECT_TRUE(harness.StartButton().isEnabled());
    EXPECT_FALSE(harness.StopButton().isEnabled());
    EXPECT_EQ(harness.StopButton().text(), "Stop/Pause");
    EXPECT_TRUE(harness.StartingUrl().isEnabled());
    // The started address heads the drop-down, and the box still shows it.
    ASSERT_EQ(harness.StartingUrl().count(), 1);
    EXPECT_EQ(harness.StartingUrl().itemText(0), root);
    EXPECT_EQ(harness.StartingUrl().currentText(), root);

    // A second Start with rows present clears the panels first.
    harness.dialogs.clearAnswer = ClearAnswer::Yes;
    harness.Click(harness.StartButton());
    // Read right after the click, before any new result can update the panel.
    EXPECT_EQ(harness.Panel(1).text(), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.dialogs.informations.size() == 2; }, 30000));
    // The last rows reach the table once the event loop is free again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows.rowCount() == 6; }, 1000)) << rows.rowCount();
}

}  // namespace
}  // namespace tolvane::testing
