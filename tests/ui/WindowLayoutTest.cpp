/*
 * Tests of the main window's layout and behaviour, each building its own WindowHarness and opening
 * a new window through it. The tests check the opening and smallest size, the tab captions, that
 * tabs, pages and drop-downs fit, the status panel widths, which pages enable Start, the button
 * and menu captions, the link colours, and the save menu's exports. The window is driven with
 * synchronous key clicks and events, with short waits or qWaitFor polls so that layout can settle.
 * The save test sets harness.dialogs.fileName before it triggers each menu action, and the dialog
 * answers with that name.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <fstream>
#include <iterator>

#include "WindowHarness.h"
#include "results/ResultExport.h"
#include "session/SaveMenu.h"

namespace tolvane::testing {
namespace {

// Captions are gathered in index order, so a whole tab list can be compared in one EXPECT_EQ that
// checks both order and count.
QStringList TabCaptions(MainWindow& window) {
    QStringList captions;
    for (int i = 0; i < window.Pages().count(); ++i)
        captions << window.Pages().tabText(i);
    return captions;
}

TEST(MainWindow, OpensTitledAtItsSizeWhichIsAlsoItsSmallest) {
    WindowHarness harness;
    MainWindow& window = harness.Open();
    EXPECT_EQ(window.windowTitle(), "Tolvane E-mail finder");
    EXPECT_EQ(window.size(), QSize(723, 591));
    EXPECT_EQ(window.minimumSize(), QSize(723, 591));
    // Because the minimum size equals the opening size, asking for 600x400 must leave the window
    // at 723x591 or larger; the wait lets the resize be processed.
    window.resize(600, 400);
    QTest::qWait(50);
    EXPECT_GE(window.width(), 723);
    EXPECT_GE(window.height(), 591);
}

TEST(MainWindow, ShowsSixTabsWithoutTheMarkerFileAndEightWithIt) {
    const QStringList searchTabs{"Search on site", "Search using keywords",
                                 "Search in list", "Search in files",
                                 "Options",        "Settings"};
    {
        // This harness lives in its own block, so its window is gone before the second harness
        // opens one.
        WindowHarness harness;
        EXPECT_EQ(TabCaptions(harness.Open()), searchTabs);
    }
    WindowHarness harness;
    // ShowAllTabs is called before Open, so the two extra tabs must already be there when the
    // window opens.
    harness.ShowAllTabs();
    // The seventh caption repeats the first, so the check depends on position and not just on
    // which captions are present.
    const QStringList allTabs = searchTabs + QStringList({"Search on site", "TabSheet2"});
    EXPECT_EQ(TabCaptions(harness.Open()), allTabs);
}

// At the window's smallest size every search tab is in view beside the "About" link, with no
// scroll arrows hiding one.
TEST(MainWindow, SixTabsFitTheSmallestWindowBesideTheAboutLink) {
    WindowHarness harness;
    MainWindow& window = harness.Open();
    const QTabBar* bar = window.Pages().tabBar();
    ASSERT_EQ(bar->count(), 6);
    // Index 5 is the last of the six tabs, so its right edge must not pass the bar's width.
    EXPECT_LE(bar->tabRect(5).right(), bar->width());
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
    const QWidget& about = harness.Find<QWidget>("AboutLink");
    EXPECT_TRUE(about.isVisible());
    // Both points are mapped into window coordinates, so this compares the bar's right end with
    // the link's left edge.
    EXPECT_LE(bar->mapTo(&window, bar->rect().topRight()).x(),
              about.mapTo(&window, QPoint(0, 0)).x());
}

// Each search page and "Settings" show whole at the smallest size: no scroll bar hides a field.
// "Options", which has grown the "Polite crawling" group since, scrolls up and down only, and
// each of its fields comes into view when it takes the focus.
TEST(MainWindow, EveryPageFitsTheSmallestWindowWithoutScrolling) {
    WindowHarness harness;
    MainWindow& window = harness.Open();
    for (int i = 0; i < window.Pages().count(); ++i) {
        window.Pages().setCurrentIndex(i);
        QTest::qWait(20);
        // Each page sits in a QScrollArea; the ASSERT stops the test before a null holder is used.
        const auto* holder = qobject_cast<const QScrollArea*>(window.Pages().currentWidget());
        ASSERT_NE(holder, nullptr);
        const std::string caption = window.Pages().tabText(i).toStdString();
        EXPECT_FALSE(holder->horizontalScrollBar()->isVisible()) << caption;
        // Options is the one page allowed a vertical bar.
        if (caption != "Options") {
            EXPECT_FALSE(holder->verticalScrollBar()->isVisible()) << caption;
        }
    }
}

TEST(MainWindow, OptionsFieldsComeIntoViewWhenTheyTakeTheFocus) {
    WindowHarness harness;
    MainWindow& window = harness.Open();
    window.Pages().setCurrentIndex(static_cast<int>(WindowPage::Options));
    QTest::qWait(20);
    auto* holder = qobject_cast<QScrollArea*>(window.Pages().currentWidget());
    ASSERT_NE(holder, nullptr);
    const auto inView = [holder](const QWidget& field) {
        const QRect shown(field.mapTo(holder->viewport(), QPoint(0, 0)), field.size());
        return holder->viewport()->rect().contains(shown);
    };
    // This is the precondition the rest relies on: ObeyRobots starts out of view, so seeing it in
    // view later proves the page scrolled.
    EXPECT_FALSE(inView(harness.Find<QWidget>(QStringLiteral("ObeyRobots"))))
        << "below the fold at the smallest size";
    // The keyboard goes from field to field, and the page follows it down and up again.
    const auto tabTo = [](QWidget& field) {
        // Tab is pressed at most 60 times; the cap ends the loop when the field is not reachable,
        // and the lambda then returns false.
        for (int step = 0; step < 60 && QApplication::focusWidget() != &field; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::qWait(20);
        return QApplication::focusWidget() == &field;
    };
    // The focus starts at CheckMailDomains so that the Tab presses that follow walk the page from
    // there.
    harness.Find<QWidget>(QStringLiteral("CheckMailDomains")).setFocus(Qt::TabFocusReason);
    for (const char* key :
         {"SkipJunkAddresses", "FindInternationalAddresses", "ObeyRobots", "RetryBusy",
          "ReadSitemaps", "PerHostRequests", "HostDelayMs", "CaseSensitivePaths"}) {
        QWidget& field = harness.Find<QWidget>(QString::fromLatin1(key));
        ASSERT_TRUE(tabTo(field)) << key;
        EXPECT_TRUE(inView(field)) << key;
    }
    QWidget& userNames = harness.Find<QWidget>(QStringLiteral("CheckBox2"));
    ASSERT_TRUE(tabTo(userNames));
    EXPECT_TRUE(inView(userNames));
}

// Whether the drop-down shows its text whole; one the user types in may instead show it from its
// start, scrolled to the first character.
bool ShowsItsTextWholeOrFromItsStart(const QComboBox& combo) {
    if (const QLineEdit* edit = combo.lineEdit()) {
        // The line edit keeps a margin of 2 on each side and a cursor of 1.
        const int room = edit->contentsRect().width() - 5;
        // Wider text still passes when the cursor is at position 0, because the edit then shows
        // the text from its first character.
        return edit->fontMetrics().horizontalAdvance(edit->text()) <= room ||
               edit->cursorPosition() == 0;
    }
    // With no line edit, an option is built the way the combo paints itself, so the style can
    // report the width of the label field.
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = false;
    option.frame = combo.hasFrame();
    option.currentText = combo.currentText();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    // The label is drawn 1 pixel in from each side of the field.
    return combo.fontMetrics().horizontalAdvance(combo.currentText()) <= field.width() - 2;
}

TEST(MainWindow, DropDownsShowTheirTextWholeAtTheDefaultSizeAndWidenWithTheWindow) {
    WindowHarness harness;
    MainWindow& window = harness.Open();
    struct Case {
        WindowPage page;
        QString key;
        bool widens;
    };
    const Case cases[] = {
        {WindowPage::Site, "ComboBox2", true},      {WindowPage::Site, "ComboBox5", true},
        {WindowPage::Keywords, "ComboBox6", false}, {WindowPage::Keywords, "ComboBox8", false},
        {WindowPage::Keywords, "ComboBox7", true},  {WindowPage::List, "ComboBox3", true},
        {WindowPage::Settings, "ComboBox1", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.key.toStdString());
        // Each case starts at the default size, because the case before it may have left the
        // window 200 pixels wider.
        window.resize(MainWindow::kWidth, MainWindow::kHeight);
        harness.ShowPage(static_cast<int>(test.page));
        auto& combo = harness.Find<QComboBox>(test.key);
        // The combo may only become visible after the page switch is processed, so the test polls
        // for up to 2000 ms.
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo.isVisible(); }, 2000));
        QTest::qWait(20);
        EXPECT_TRUE(ShowsItsTextWholeOrFromItsStart(combo))
            << combo.currentText().toStdString() << " in " << combo.width();
        // The two Keywords combos marked false are checked only at the default size.
        if (!test.widens) continue;
        const int narrow = combo.width();
        window.resize(MainWindow::kWidth + 200, MainWindow::kHeight);
        // Any growth at all passes; the combo does not have to take the whole 200 pixels.
        EXPECT_TRUE(QTest::qWaitFor([&] { return combo.width() > narrow; }, 2000));
    }
}

TEST(MainWindow, StatusPanelZeroIs300WideAndTakesWhatTheWindowGains) {
    WindowHarness harness;
    MainWindow& window = harness.Open();
    // Panel 0 starts at 300 and panel 1 at 100; after the window is 100 wider, panel 0 must be 400
    // and panel 1 still 100, so panel 0 takes the whole gain.
    EXPECT_EQ(harness.Panel(0).width(), 300);
    EXPECT_EQ(harness.Panel(1).width(), 100);
    window.resize(window.width() + 100, window.height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.Panel(0).width() == 400; }, 2000))
        << harness.Panel(0).width();
    EXPECT_EQ(harness.Panel(1).width(), 100);
}

TEST(MainWindow, ShowingOptionsOrSettingsDisablesStartAndASearchPageEnablesIt) {
    WindowHarness harness;
    harness.Open();
    struct Step {
        int page;
        bool startEnabled;
    };
    // "Search in files" leaves Start as the page before left it.
    const Step steps[] = {{4, false}, {0, true},  {5, false}, {1, true}, {4, false},
                          {2, true},  {5, false}, {3, false}, {0, true}, {3, true}};
    // Indexes 4 and 5 are Options and Settings. Step {3,false} follows Settings and step {3,true}
    // follows Site, so Files keeps whatever state Start already had.
    for (const Step& step : steps) {
        harness.ShowPage(step.page);
        // The page must really change, otherwise Start would be checked against the wrong page.
        ASSERT_EQ(harness.window->Pages().currentIndex(), step.page);
        EXPECT_EQ(harness.StartButton().isEnabled(), step.startEnabled) << "page " << step.page;
    }
}

TEST(MainWindow, ButtonBarAndSaveMenuCarryTheirCaptions) {
    WindowHarness harness;
    harness.Open();
    EXPECT_EQ(harness.StartButton().text(), "Start");
    EXPECT_TRUE(harness.StartButton().isEnabled());
    EXPECT_EQ(harness.StopButton().text(), "Stop/Pause");
    EXPECT_FALSE(harness.StopButton().isEnabled());
    EXPECT_EQ(harness.Find<QAbstractButton>("SaveButton").text(), "Save");
    EXPECT_EQ(harness.Find<QAbstractButton>("HelpButton").text(), "Help");
    QStringList captions;
    for (QAction* action : harness.Find<QMenu>("SaveMenu").actions())
        captions << action->text();
    QStringList expected;
    // The expected captions come from kSaveMenu in table order, so the menu must match it in both
    // count and order; each caption is built from its pointer and length.
    for (const SaveMenuCommand& command : kSaveMenu)
        expected << QString::fromLatin1(command.caption.data(), command.caption.size());
    EXPECT_EQ(captions, expected);
}

TEST(MainWindow, LinkLabelTurnsRedUnderTheMouseAndNavyAgainWhenItLeaves) {
    WindowHarness harness;
    harness.Open();
    QLabel& about = harness.Find<QLabel>("AboutLink");
    EXPECT_EQ(about.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(about.palette().color(QPalette::WindowText), QColor(Qt::darkBlue));
    // Local, scene and global positions are all (1,1); sendEvent delivers the event synchronously,
    // so the palette can be checked straight after.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&about, &enter);
    EXPECT_EQ(about.palette().color(QPalette::WindowText), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&about, &leave);
    EXPECT_EQ(about.palette().color(QPalette::WindowText), QColor(Qt::darkBlue));
}

TEST(SaveMenu, EachEntryAsksForAFileOfItsKindAndWritesItsExport) {
    WindowHarness harness;
    harness.Open();
    ResultList& results = harness.window->Results();
    // The rows hold a comma inside a field and several empty fields; each file is compared with
    // ResultExportText for these same rows.
    results.AddResultRow({"a@example.org", "Home, page", "http://example.org/", "Mail us"});
    results.AddResultRow({"b@example.org", "", "http://example.org/b", ""});
    const QList<QAction*> actions = harness.Find<QMenu>("SaveMenu").actions();
    // This ASSERT keeps actions[i] in range for every entry of kSaveMenu.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(kSaveMenu.size()));
    TempFolder folder;
    for (std::size_t i = 0; i < kSaveMenu.size(); ++i) {
        SCOPED_TRACE(i);
        const std::filesystem::path file = folder.Path() / ("export" + std::to_string(i));
        // The dialog answers with this name, so each entry writes its own file: export0, export1
        // and so on.
        harness.dialogs.fileName = QString::fromStdString(file.string());
        // The flag is cleared before each trigger, so finding it true afterwards shows that this
        // entry set it.
        results.SetResultsSaved(false);
        actions[static_cast<qsizetype>(i)]->trigger();
        const std::string_view filter = kSaveMenu[i].dialog == SaveDialogKind::Csv
                                            ? kCsvSaveDialog.filter
                                            : kTextSaveDialog.filter;
        // filters.back() holds the filter from the most recent file dialog request.
        EXPECT_EQ(harness.dialogs.filters.back(),
                  QString::fromLatin1(filter.data(), static_cast<qsizetype>(filter.size())));
        std::ifstream in(file, std::ios::binary);
        // The file is read in binary mode, so line endings are compared byte for byte.
        const std::string written{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(written, ResultExportText(results, kSaveMenu[i].format));
        // This guards against a pass in which both the file and the expected text are empty.
        EXPECT_FALSE(written.empty());
        EXPECT_TRUE(results.ResultsSaved());
    }
    // A cancelled dialog writes nothing and leaves the rows unsaved.
    harness.dialogs.fileName.clear();
    results.SetResultsSaved(false);
    // The first entry stands for all of them here: an empty file name, with the flag cleared just
    // before, must leave the flag false.
    actions[0]->trigger();
    EXPECT_FALSE(results.ResultsSaved());
}

}  // namespace
}  // namespace tolvane::testing
