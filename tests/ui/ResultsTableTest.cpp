/*
 * Tests the results table as three parts: a ResultList holding rows, a ResultsModel presenting
 * them to Qt, and a ResultsTable view over that model. Rows added to the list reach the model only
 * through ShowNewRows or, batched, once the event loop runs, and domain statuses reach it through
 * ShowDomainStatuses. The fixture builds the three in that order, since the model is given the
 * list and the table the model, and replaces the table's URL opener with a recorder. The tests
 * cover headers, the optional domain column, row selection, header sorts, the context menu's
 * commands and which locations may be opened.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <fstream>

#include "WindowHarness.h"
#include "ui/ResultsModel.h"
#include "ui/ResultsTable.h"

namespace tolvane::testing {
namespace {

struct TableFixture {
    TableFixture() : model(results, nullptr), table(model, nullptr) {
        // Rows start in the order b, c, a, with titles of mixed case and with c lacking a caption
        // and a lacking a location, so each sort and each empty-field case gives a distinct
        // result.
        results.AddResultRow({"b@x.org", "Beta", "http://x.org/b", "cap b"});
        results.AddResultRow({"c@x.org", "alpha", "http://x.org/c", ""});
        results.AddResultRow({"a@x.org", "Gamma", "", "cap a"});
        model.ShowNewRows();
        table.resize(700, 200);
        table.show();
        // The opener only records, so OpenLocation launches nothing during tests.
        table.SetOpener([this](const QUrl& url) { opened.push_back(url); });
    }
    QStringList Column(int column) const {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.data(model.index(row, column), Qt::DisplayRole).toString();
        return texts;
    }
    void ClickHeader(int column) {
        QHeaderView* header = table.horizontalHeader();
        // Five pixels inside the section's left edge and five down hits that header section, not
        // the boundary with its neighbour.
        const int x = header->sectionViewportPosition(column) + 5;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    }

    ResultList results;
    ResultsModel model;
    ResultsTable table;
    std::vector<QUrl> opened;
};

TEST(ResultsTable, ShowsEachRowUnderTheFourHeadersWithAPictureBeforeTheAddress) {
    TableFixture fixture;
    const QStringList headers{"E-mail", "Page Title", "Page Location", "E-mail caption"};
    const QStringList first{"b@x.org", "Beta", "http://x.org/b", "cap b"};
    ASSERT_EQ(fixture.model.columnCount(), headers.size());
    for (int column = 0; column < headers.size(); ++column) {
        EXPECT_EQ(fixture.model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                  headers[column]);
        EXPECT_EQ(fixture.model.data(fixture.model.index(0, column), Qt::DisplayRole).toString(),
                  first[column]);
        EXPECT_GT(fixture.table.columnWidth(column), 0) << "every column shows";
    }
    EXPECT_FALSE(fixture.model.data(fixture.model.index(0, 0), Qt::DecorationRole).isNull());
    // Only the address column carries a picture.
    EXPECT_TRUE(fixture.model.data(fixture.model.index(0, 1), Qt::DecorationRole).isNull());
}

TEST(ResultsTable, TheDomainColumnShowsOnlyWhileDomainsAreCheckedAndFillsInAsAnswersCome) {
    TableFixture fixture;
    fixture.model.ShowDomainColumn(true);
    ASSERT_EQ(fixture.model.columnCount(), 5);
    EXPECT_EQ(fixture.model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Domain");
    EXPECT_EQ(fixture.Column(4), (QStringList{"", "", ""}));
    int changes = 0;
    QObject::connect(&fixture.model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    // A status stored for "X.org" fills every row whose address ends in x.org, so the domain match
    // ignores case; the whole update is announced in one dataChanged.
    fixture.results.SetDomainStatus("X.org", "mx");
    fixture.model.ShowDomainStatuses();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(fixture.Column(4), (QStringList{"mx", "mx", "mx"}));
    fixture.ClickHeader(4);
    EXPECT_EQ(fixture.model.columnCount(), 5) << "a sort by the column keeps it";
    fixture.model.ShowDomainColumn(false);
    EXPECT_EQ(fixture.model.columnCount(), 4);
}

TEST(ResultsTable, AClickSelectsOneWholeRow) {
    TableFixture fixture;
    const auto clickCell = [&](int row, int column, Qt::KeyboardModifiers keys = {}) {
        const QRect cell = fixture.table.visualRect(fixture.model.index(row, column));
        QTest::mouseClick(fixture.table.viewport(), Qt::LeftButton, keys, cell.center());
    };
    clickCell(1, 2);
    QModelIndexList rows = fixture.table.selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front().row(), 1);
    // Four cells, because the domain column is hidden.
    EXPECT_EQ(fixture.table.selectionModel()->selectedIndexes().size(), 4) << "the whole row";
    clickCell(0, 0, Qt::ControlModifier);
    rows = fixture.table.selectionModel()->selectedRows();
    // A Ctrl-click replaces the selection instead of adding to it.
    ASSERT_EQ(rows.size(), 1) << "one row at a time";
    EXPECT_EQ(rows.front().row(), 0);
}

TEST(ResultsTable, AHeaderClickSortsTheListByThatColumn) {
    TableFixture fixture;
    fixture.ClickHeader(1);
    // "alpha" before "Beta": the sort ignores case.
    EXPECT_EQ(fixture.Column(1), QStringList({"alpha", "Beta", "Gamma"}));
    EXPECT_EQ(fixture.results.SortColumn(), ResultColumn::PageTitle);
    fixture.ClickHeader(0);
    EXPECT_EQ(fixture.Column(0), QStringList({"a@x.org", "b@x.org", "c@x.org"}));
    // Rows found after a sort come after the sorted ones.
    fixture.results.AddResultRow({"0@x.org", "", "", ""});
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.model.rowCount() == 4; }, 1000));
    EXPECT_EQ(fixture.Column(0), QStringList({"a@x.org", "b@x.org", "c@x.org", "0@x.org"}));
}

TEST(ResultsTable, ASortKeepsTheSelectionOnTheSameRow) {
    TableFixture fixture;
    // Row 2 holds a different row after each sort; copying its address proves the selection moved
    // with that row to its new place.
    for (int column : {1, 0, 3, 2}) {
        fixture.table.selectRow(2);
        const QString selected = fixture.Column(0)[2];
        fixture.ClickHeader(column);
        fixture.table.CopyEmail();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), selected) << "column " << column;
        const QModelIndexList rows = fixture.table.selectionModel()->selectedRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(fixture.Column(0)[rows.front().row()], selected);
        EXPECT_EQ(fixture.table.currentIndex().row(), rows.front().row());
    }
}

TEST(ResultsTable, ContextMenuActsOnTheSelectedRowOnly) {
    TableFixture fixture;
    // A separator, shown as "-", keeps the command that leaves the program apart.
    QStringList captions;
    for (QAction* action : fixture.table.ContextMenu()->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, QStringList({"Copy E-mail", "Copy Location", "-", "Open Location"}));

    QGuiApplication::clipboard()->setText("before");
    fixture.table.CopyEmail();
    fixture.table.CopyLocation();
    fixture.table.OpenLocation();
    // With nothing selected, none of the three commands acts, so the clipboard keeps "before" and
    // nothing is opened.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_TRUE(fixture.opened.empty());

    fixture.table.selectRow(1);
    fixture.table.CopyEmail();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "c@x.org");
    fixture.table.CopyLocation();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://x.org/c");
    fixture.table.OpenLocation();
    ASSERT_EQ(fixture.opened.size(), 1U);
    EXPECT_EQ(fixture.opened[0], QUrl("http://x.org/c"));
    // A row without a location opens nothing.
    fixture.table.selectRow(2);
    fixture.table.OpenLocation();
    EXPECT_EQ(fixture.opened.size(), 1U);
}

// Rows found in a burst reach the table together, once per refresh, not one update per row.
TEST(ResultsTable, RowsFoundInABurstAreInsertedTogether) {
    TableFixture fixture;
    int insertions = 0;
    QObject::connect(&fixture.model, &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    for (int i = 0; i < 50; ++i)
        fixture.results.AddResultRow(
            {QStringLiteral("r%1@x.org").arg(i).toStdString(), "", "", ""});
    // Still three, because the batch is applied only once the event loop runs.
    EXPECT_EQ(fixture.model.rowCount(), 3) << "not before the event loop is free";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.model.rowCount() == 53; }, 1000));
    // Fifty additions in a burst give a single rowsInserted.
    EXPECT_EQ(insertions, 1);
    // Asked for at once, as before a sort or a notice, the rows show without waiting.
    fixture.results.AddResultRow({"late@x.org", "", "", ""});
    // ShowNewRows applies pending rows at once, as a second single insertion.
    fixture.model.ShowNewRows();
    EXPECT_EQ(fixture.model.rowCount(), 54);
    EXPECT_EQ(insertions, 2);
}

TEST(ResultsTable, ClearingTheListEmptiesTheTable) {
    TableFixture fixture;
    fixture.results.ClearResults();
    // Clearing empties the model at once; later rows arrive as usual through the event loop.
    EXPECT_EQ(fixture.model.rowCount(), 0);
    fixture.results.AddResultRow({"n@x.org", "", "", ""});
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.model.rowCount() == 1; }, 1000));
    EXPECT_EQ(fixture.Column(0), QStringList({"n@x.org"}));
}

TEST(OpenLocation, OpensOnlyWebAddressesAndLocalFilesThatExist) {
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "found.txt";
    std::ofstream(file) << "a@b.org";
    const QString local = QString::fromStdString(file.string());
    struct Case {
        QString location;
        std::optional<QUrl> opened;
    };
    // Web addresses of either scheme and any case are opened, with a space percent-encoded, and an
    // existing local path becomes a file URL. A missing file, a folder, file: URLs, other schemes,
    // a scheme without slashes, a bare relative name and an empty string open nothing.
    const Case cases[] = {
        {"http://example.org/a b", QUrl("http://example.org/a%20b")},
        {"https://example.org/", QUrl("https://example.org/")},
        {"HTTP://EXAMPLE.ORG/", QUrl("HTTP://EXAMPLE.ORG/")},
        {local, QUrl::fromLocalFile(local)},
        {local + ".missing", std::nullopt},
        {QString::fromStdString(folder.Path().string()), std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"ftp://example.org/", std::nullopt},
        {"http:relative", std::nullopt},
        {"found.txt", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(LocationToOpen(test.location), test.opened) << test.location.toStdString();
}

}  // namespace
}  // namespace tolvane::testing
