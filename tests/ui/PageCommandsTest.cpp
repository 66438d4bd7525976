/*
 * Tests three commands of the main window's pages through WindowHarness, whose dialogs member
 * records the filters, warnings and opened URLs it is given and answers file dialogs with a preset
 * file name. The address list is saved and loaded through files in a temporary folder, the engine
 * logo is read from BMP files written into the program folder before the window opens, and the
 * auto-save folder button is judged by the URL it passes to the desktop.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>

#include "WindowHarness.h"
#include "sources/AddressList.h"

namespace tolvane::testing {
namespace {

// Page indexes as ShowPage takes them.
constexpr int kKeywordsPage = 1;
constexpr int kListPage = 2;
constexpr int kSettingsPage = 5;

// Read in binary so the CR LF line ends stay as written.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AddressListFile, SavedListLoadsBackAndAFileWithoutLinksKeepsTheList) {
    WindowHarness harness;
    harness.Open();
    harness.ShowPage(kListPage);
    auto& list = harness.Find<QPlainTextEdit>("addressList");
    auto& save = harness.Find<QPushButton>("SaveListButton");
    auto& load = harness.Find<QPushButton>("LoadListButton");
    TempFolder folder;

    // An empty list opens no dialog.
    harness.Click(save);
    // No filter was recorded, so no file dialog was asked for.
    EXPECT_TRUE(harness.dialogs.filters.empty());

    const QString typed = QStringLiteral("http://a.example/\nhttp://b.example/x?y=1");
    list.setPlainText(typed);
    const std::filesystem::path file = folder.Path() / "links.txt";
    harness.dialogs.fileName = QString::fromStdString(file.string());
    harness.Click(save);
    // Each line, the last included, is written with CR LF.
    EXPECT_EQ(ReadAll(file), "http://a.example/\r\nhttp://b.example/x?y=1\r\n");
    EXPECT_EQ(harness.dialogs.filters.back(), QStringLiteral("Text file (.txt)|*.txt"));

    list.setPlainText(QStringLiteral("http://other.example/"));
    harness.Click(load);
    EXPECT_EQ(harness.dialogs.filters.back(), QStringLiteral("text files (*.txt)|*.txt"));
    // dialogs.fileName still names the file just saved, so the load reads it back and replaces the
    // list typed over it.
    EXPECT_EQ(list.toPlainText(), typed);

    // Lines are trimmed; the loaded list replaces the old one.
    std::ofstream(folder.Path() / "spaced.txt", std::ios::binary)
        << "  HTTP://c.example/ \r\nnot a link\rhttp://d.example/\n";
    harness.dialogs.fileName = QString::fromStdString((folder.Path() / "spaced.txt").string());
    harness.Click(load);
    EXPECT_EQ(list.toPlainText(), QStringLiteral("HTTP://c.example/\nhttp://d.example/"));

    std::ofstream(folder.Path() / "none.txt", std::ios::binary) << "ftp://e.example/\nnothing\n";
    harness.dialogs.fileName = QString::fromStdString((folder.Path() / "none.txt").string());
    harness.Click(load);
    // Neither an ftp address nor plain text counts, so the file gives exactly one warning and the
    // list is kept.
    ASSERT_EQ(harness.dialogs.warnings.size(), 1u);
    EXPECT_EQ(harness.dialogs.warnings[0], QString::fromLatin1(kNoValidLinkMessage));
    EXPECT_EQ(list.toPlainText(), QStringLiteral("HTTP://c.example/\nhttp://d.example/"));

    // A cancelled dialog changes nothing.
    harness.dialogs.fileName.clear();
    harness.Click(load);
    EXPECT_EQ(list.toPlainText(), QStringLiteral("HTTP://c.example/\nhttp://d.example/"));
}

// Writes a plain 20 by 10 BMP named after the engine into programFolder/logos; a failed save ends
// only this helper, not the test.
void WriteLogo(const WindowHarness& harness, const char* engine, Qt::GlobalColor colour) {
    const std::filesystem::path logos = harness.folders.programFolder / "logos";
    std::filesystem::create_directories(logos);
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QString::fromStdString((logos / engine).string() + ".bmp"), "BMP"));
}

// Takes the top-left pixel of the shown picture; an invalid QColor when none is shown, which
// equals none of the colours checked.
QColor LogoColour(const WindowHarness& harness) {
    const QPixmap shown = harness.Find<QLabel>("EngineLogo").pixmap();
    if (shown.isNull()) return {};
    return shown.toImage().pixelColor(0, 0);
}

// The box's place in its panel: half the panel less half the box, each half rounded down.
void ExpectLogoCentred(const WindowHarness& harness) {
    const QWidget& panel = harness.Find<QWidget>("LogoPanel");
    const QLabel& logo = harness.Find<QLabel>("EngineLogo");
    EXPECT_EQ(logo.size(), QSize(237, 82));
    EXPECT_EQ(logo.x(), panel.width() / 2 - 237 / 2) << panel.width();
    EXPECT_EQ(logo.y(), panel.height() / 2 - 82 / 2) << panel.height();
}

TEST(EngineLogo, FollowsTheChosenEngineAndStaysCentredInItsPanel) {
    WindowHarness harness;
    // Written before Open so the logos exist when the window first shows the default engine.
    WriteLogo(harness, "Google", Qt::red);
    WriteLogo(harness, "Yahoo", Qt::blue);
    harness.Open();
    harness.ShowPage(kKeywordsPage);
    auto& engine = harness.Find<QComboBox>("ComboBox6");
    ASSERT_EQ(engine.currentText(), QStringLiteral("Google"));
    EXPECT_EQ(LogoColour(harness), QColor(Qt::red));
    ExpectLogoCentred(harness);

    engine.setCurrentIndex(engine.findText(QStringLiteral("Yahoo")));
    EXPECT_EQ(LogoColour(harness), QColor(Qt::blue));
    // Without a logo file the picture stays as it was.
    engine.setCurrentIndex(engine.findText(QStringLiteral("Euroseek")));
    EXPECT_EQ(LogoColour(harness), QColor(Qt::blue));

    // Closing the drop-down selects the engine again, though the choice did not change.
    WriteLogo(harness, "Euroseek", Qt::green);
    engine.showPopup();
    engine.hidePopup();
    // Waited for, because the reselection on closing the drop-down may not take effect at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogoColour(harness) == QColor(Qt::green); }, 2000));

    // Odd growths make odd panel sizes that test the rounding down; zero growth returns to the
    // base size, and qWait lets the layout settle.
    for (const QSize growth : {QSize(101, 37), QSize(0, 0), QSize(256, 3)}) {
        SCOPED_TRACE(growth.width());
        harness.window->resize(QSize(MainWindow::kWidth, MainWindow::kHeight) + growth);
        QTest::qWait(20);
        ExpectLogoCentred(harness);
    }
}

TEST(AutoSaveFolder, OpensThroughTheDesktopWhileAutoSaveIsOff) {
    WindowHarness harness;
    harness.Open();
    harness.ShowPage(kSettingsPage);
    harness.Find<QCheckBox>("CheckBox17").setChecked(false);
    harness.Click(harness.Find<QPushButton>("OpenAutoSaveFolderButton"));
    ASSERT_EQ(harness.dialogs.openedUrls.size(), 1u);
    const QUrl url = harness.dialogs.openedUrls[0];
    EXPECT_TRUE(url.isLocalFile());
    // The folder exists and the URL points at it even while auto-save is off.
    ASSERT_TRUE(std::filesystem::is_directory(harness.folders.autoSaveFolder));
    EXPECT_TRUE(std::filesystem::equivalent(url.toLocalFile().toStdString(),
                                            harness.folders.autoSaveFolder));
}

}  // namespace
}  // namespace tolvane::testing
