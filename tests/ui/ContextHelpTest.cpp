/*
 * Checks that the main window's help button opens the help topic that matches the page on show. It
 * also checks that the link generator's own help button shows its topic even while that dialog is
 * modal, that internal pages open no help, that a missing topic raises a warning naming its file,
 * and that pictures and links inside a topic are found beside it. HelpFixture copies the help
 * topics from the source tree into the harness's program folder before it opens the window, and
 * the one test without that copy gets the missing-topic warning. ShownTopic reads the file name of
 * the browser's source, and LinkPlace finds where a link sits in the rendered document so that a
 * click can follow it.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include "WindowHarness.h"
#include "ui/HelpWindow.h"
#include "ui/dialogs/LinkGeneratorDialog.h"

namespace tolvane::testing {
namespace {

// Page indexes as ShowPage counts them: the list page leads to topic-220 and the options page to
// topic-230 in the tests below.
constexpr int kListPage = 2;
constexpr int kOptionsPage = 4;

// The window with the program's help topics in its program folder.
struct HelpFixture {
    // allTabs shows every tab before the window opens, which the internal-pages test needs to
    // reach pages 6 and 7.
    explicit HelpFixture(bool allTabs = false) {
        // The copy options name no rule for files that already exist, so a file already at the
        // destination makes this copy throw.
        std::filesystem::copy(std::filesystem::path(TOLVANE_SOURCE_DIR) / "data" / "help",
                              harness.folders.programFolder / "help",
                              std::filesystem::copy_options::recursive);
        if (allTabs) harness.ShowAllTabs();
        harness.Open();
    }

    HelpWindow& Help() const { return harness.Find<HelpWindow>("HelpWindow"); }
    // The file name of the topic the help window shows, empty while it is hidden.
    QString ShownTopic() const {
        // A hidden help window may still hold its last source, so visibility is checked first and
        // a hidden window reads as an empty name.
        if (!Help().isVisible()) return {};
        // Only the file name is kept, so the checks do not depend on the temporary program
        // folder's path.
        return QFileInfo(Help().browser->source().toLocalFile()).fileName();
    }
    void PressHelp() const { harness.Click(harness.Find<QPushButton>("HelpButton")); }

    WindowHarness harness;
};

// The place in the view of the first link to `target`.
QPoint LinkPlace(const QTextBrowser& browser, const QString& target) {
    // Walks each block and each fragment in document order, so the first anchor that matches wins.
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isAnchor() || format.anchorHref() != target) continue;
            QTextCursor cursor(browser.document());
            // One character into the fragment, so the cursor rectangle lies on the link text
            // rather than on its left edge; cursorRect gives viewport coordinates.
            cursor.setPosition(fragment.fragment().position() + 1);
            return browser.cursorRect(cursor).center();
        }
    }
    // (-1, -1) means no such link, which a caller can test with x() >= 0.
    return {-1, -1};
}

TEST(ContextHelp, MainHelpShowsTheTopicOfTheActivePage) {
    HelpFixture fixture;
    // The pages are visited out of order, starting at page 3, so each topic must come from the
    // page on show at the press and not from the page before it.
    const std::pair<int, const char*> rows[] = {
        {3, "topic-280.html"}, {0, "topic-200.html"}, {1, "topic-210.html"},
        {2, "topic-220.html"}, {4, "topic-230.html"}, {5, "topic-240.html"},
    };
    for (const auto& [page, topic] : rows) {
        fixture.harness.ShowPage(page);
        fixture.PressHelp();
        EXPECT_EQ(fixture.ShownTopic(), QString::fromLatin1(topic)) << "page " << page;
    }
    // The topic itself is shown, not only named.
    EXPECT_EQ(fixture.Help().browser->documentTitle(),
              QStringLiteral("Settings - Tolvane E-mail finder help"));
    EXPECT_TRUE(fixture.harness.dialogs.warnings.empty());
}

TEST(ContextHelp, GeneratorHelpShowsItsTopicWhateverPageTheWindowShows) {
    HelpFixture fixture;
    auto& generator = fixture.harness.Find<LinkGeneratorDialog>("Form2");
    fixture.harness.ShowPage(kOptionsPage);
    QString shown;
    QString followed;
    // exec() below runs a modal loop that returns only when the dialog closes, so these steps run
    // from a zero-delay timer inside that loop, store what they see, and close the dialog last.
    QTimer::singleShot(0, [&] {
        generator.helpButton->click();
        shown = fixture.ShownTopic();
        // The help window takes clicks while the generator blocks the main window.
        if (QTest::qWaitForWindowExposed(&fixture.Help())) {
            // Through the window system, which holds back the input of blocked windows.
            QTextBrowser& browser = *fixture.Help().browser;
            // LinkPlace gives viewport coordinates, and they are mapped to the help window because
            // the click is sent to that window's handle.
            const QPoint link = browser.viewport()->mapTo(
                &fixture.Help(), LinkPlace(browser, QStringLiteral("topic-220.html")));
            QTest::mouseClick(fixture.Help().windowHandle(), Qt::LeftButton, {}, link);
            followed = fixture.ShownTopic();
        }
        // Closing the dialog ends exec(); without this click the test would stay in the modal
        // loop.
        generator.closeButton->click();
    });
    generator.exec();
    // topic-260 is the generator's own topic, shown even though the options page, with topic-230,
    // is on show behind the dialog.
    EXPECT_EQ(shown, QStringLiteral("topic-260.html"));
    EXPECT_EQ(followed, QStringLiteral("topic-220.html"));

    // With the generator closed the page's topic comes back.
    fixture.PressHelp();
    EXPECT_EQ(fixture.ShownTopic(), QStringLiteral("topic-230.html"));
}

TEST(ContextHelp, InternalPagesShowNothing) {
    HelpFixture fixture(true);
    // There are eight pages only when all tabs are shown, and pages 6 and 7 are the ones with no
    // topic.
    ASSERT_EQ(fixture.harness.window->Pages().count(), 8);
    for (int page : {6, 7}) {
        fixture.harness.ShowPage(page);
        fixture.PressHelp();
        // An empty name means the help window stayed hidden.
        EXPECT_EQ(fixture.ShownTopic(), QString()) << "page " << page;
    }
    EXPECT_TRUE(fixture.harness.dialogs.warnings.empty());
}

TEST(ContextHelp, MissingTopicWarnsWithItsFileName) {
    // No fixture here, so the program folder holds no help files and the list page's topic is
    // missing.
    WindowHarness harness;
    harness.Open();
    harness.ShowPage(kListPage);
    harness.Click(harness.Find<QPushButton>("HelpButton"));
    ASSERT_EQ(harness.dialogs.warnings.size(), 1u);
    const QString expected = QString::fromStdString(
        (harness.folders.programFolder / "help" / "topic-220.html").string());
    // The warning holds the full path of the missing file, built the same way as the expected path
    // above.
    EXPECT_TRUE(harness.dialogs.warnings[0].contains(expected))
        << harness.dialogs.warnings[0].toStdString();
    EXPECT_FALSE(harness.Find<HelpWindow>("HelpWindow").isVisible());
}

TEST(ContextHelp, LinksAndPicturesOfATopicAreFoundBesideIt) {
    HelpFixture fixture;
    const std::filesystem::path help = fixture.harness.folders.programFolder / "help";
    // A 4×4 red picture saved beside the topics, which the rewritten topic then refers to by a
    // relative name.
    QImage shot(4, 4, QImage::Format_RGB32);
    shot.fill(Qt::red);
    ASSERT_TRUE(shot.save(QString::fromStdString((help / "shot.png").string())));
    // This overwrites topic-200, the topic the window shows right after opening, with a page that
    // holds the picture and one link.
    std::ofstream(help / "topic-200.html", std::ios::binary)
        << "<html><head><title>Site</title></head><body><p><img src=\"shot.png\"></p>"
           "<p><a href=\"topic-260.html\">generator</a></p></body></html>";

    fixture.PressHelp();
    ASSERT_EQ(fixture.ShownTopic(), QStringLiteral("topic-200.html"));
    QTextBrowser& browser = *fixture.Help().browser;
    const QVariant picture =
        browser.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("shot.png")));
    EXPECT_EQ(QImage::fromData(picture.toByteArray()).pixelColor(0, 0), QColor(Qt::red));

    // Where the link sits depends on layout, so the window must be exposed before the link is
    // measured and clicked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.Help()));
    const QPoint link = LinkPlace(browser, QStringLiteral("topic-260.html"));
    ASSERT_GE(link.x(), 0);
    // Clicked on the viewport itself, because no modal dialog is holding back input here.
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, link);
    EXPECT_EQ(fixture.ShownTopic(), QStringLiteral("topic-260.html"));
    EXPECT_EQ(browser.documentTitle(),
              QStringLiteral("Schematic link generator - Tolvane E-mail finder help"));
}

}  // namespace
}  // namespace tolvane::testing
