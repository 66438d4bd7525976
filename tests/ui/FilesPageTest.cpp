/*
 * Exercises the files page: scanning a folder into the file list, adding picked files, choosing a
 * folder, and searching the listed files for addresses. FilesWindow opens the harness on the files
 * page and looks up its widgets. DuringEvents runs a check on each event-loop pass, which lets a
 * test look at or click the window while a folder scan or a search is still running.
 * WriteMailFiles makes files big enough that a search spans many timer steps, so Stop and Continue
 * can be clicked partway through a run.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "WindowHarness.h"
#include "engine/SearchEngine.h"

namespace tolvane::testing {
namespace {

constexpr int kFilesPage = 3;

// Parent folders are made first, so nested names such as sub/deeper/e.txt can be written in one
// step.
void WriteFile(const std::filesystem::path& file, const std::string& content) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

QString Text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Calls the check each time the window processes its events, until the test ends.
class DuringEvents {
  public:
    // A zero-interval timer fires each time the event loop is idle, so the check runs over and
    // over while qWaitFor spins the loop; destroying the object destroys the timer and stops it.
    explicit DuringEvents(std::function<void()> check) {
        QObject::connect(&timer_, &QTimer::timeout, std::move(check));
        timer_.start(0);
    }

  private:
    QTimer timer_;
};

struct FilesWindow {
    FilesWindow() {
        harness.Open();
        harness.ShowPage(kFilesPage);
    }
    QPlainTextEdit& FileList() const { return harness.Find<QPlainTextEdit>("fileList"); }
    QLineEdit& Location() const { return harness.Find<QLineEdit>("Edit9"); }
    QPushButton& FolderAddFiles() const {
        return harness.Find<QPushButton>("AddFolderFilesButton");
    }
    // The scan runs on the event loop; its end gives the button its caption back.
    void ClickAddFilesAndWaitForTheEnd() const {
        // The click only starts the scan; the loop is then spun for up to ten seconds until the
        // caption turns back.
        harness.Click(FolderAddFiles());
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return FolderAddFiles().text() == "Add files"; }, 10000));
    }

    WindowHarness harness;
};

TEST(FolderScan, AppendsTheMatchingFilesUnsortedAfterTheListAndRestoresTheWindow) {
    TempFolder tree;
    const std::filesystem::path root = tree.Path();
    // The files are created in an order unlike the expected one, and the dot-names test which
    // hidden entries the scan enters.
    for (const char* name : {"b.txt", "a.txt", "page.htm", ".hidden.txt", "sub/c.txt",
                             ".secret/d.txt", "sub/deeper/e.txt"})
        WriteFile(root / name, "x");
    FilesWindow files;
    WindowHarness& harness = files.harness;
    // a.txt is already listed, so the scan's copy of it shows up as a duplicate.
    files.FileList().setPlainText(QStringLiteral("z-typed.txt\n") + Text(root / "a.txt"));
    files.Location().setText(Text(root));
    harness.Find<QCheckBox>("CheckBox12").setChecked(true);
    // Stop's state is kept so that the test can check the scan puts it back as it was, rather than
    // forcing it on or off.
    const bool stopWasEnabled = harness.StopButton().isEnabled();

    // What the window looks like while the scan runs, seen from inside it.
    int looks = 0;
    QStringList foldersShown;
    DuringEvents watch([&] {
        // The checks apply only while the scan runs, which the Cancel caption shows.
        if (files.FolderAddFiles().text() != QStringLiteral("Cancel")) return;
        ++looks;
        // The location field shows the folder being scanned; its distinct values are gathered to
        // prove the scan goes into subfolders.
        if (!foldersShown.contains(files.Location().text()))
            foldersShown << files.Location().text();
        // While scanning, the Cancel button and its parent stay enabled, so the scan can still be
        // cancelled while the rest is locked.
        EXPECT_TRUE(files.FolderAddFiles().isEnabled());
        EXPECT_TRUE(files.FolderAddFiles().parentWidget()->isEnabled());
        EXPECT_FALSE(harness.Find<QLineEdit>("Edit18").isEnabled());
        EXPECT_FALSE(harness.Find<QWidget>("ComboBox4").isEnabled());
        for (const char* button : {"StartButton", "StopButton", "SaveButton", "HelpButton"})
            EXPECT_FALSE(harness.Find<QWidget>(button).isEnabled()) << button;
    });
    files.ClickAddFilesAndWaitForTheEnd();

    // Expected: the typed line, the typed a.txt, then the scan's root files a.txt and b.txt, then
    // .secret/d.txt, sub/c.txt and sub/deeper/e.txt; page.htm and .hidden.txt are left out.
    const std::string folder = root.string() + "/";
    // Appended after the typed lines, duplicates kept; the hidden folder is entered, the hidden
    // file and the other type are not added.
    EXPECT_EQ(files.FileList().toPlainText().toStdString(),
              "z-typed.txt\n" + folder + "a.txt\n" + folder + "a.txt\n" + folder + "b.txt\n" +
                  folder + ".secret/d.txt\n" + folder + "sub/c.txt\n" + folder +
                  "sub/deeper/e.txt");
    EXPECT_GT(looks, 0);
    // During the scan the field shows a subfolder path that ends in a slash.
    EXPECT_TRUE(foldersShown.contains(QString::fromStdString(folder + "sub/")));
    // Afterwards the field holds exactly what was typed before the scan.
    EXPECT_EQ(files.Location().text(), Text(root));
    EXPECT_EQ(files.FolderAddFiles().text(), QStringLiteral("Add files"));
    EXPECT_TRUE(harness.StartButton().isEnabled());
    EXPECT_EQ(harness.StopButton().isEnabled(), stopWasEnabled);
    EXPECT_TRUE(harness.Find<QWidget>("SaveButton").isEnabled());
    EXPECT_TRUE(harness.Find<QLineEdit>("Edit18").isEnabled());
    EXPECT_TRUE(harness.Find<QWidget>("ComboBox4").isEnabled());
}

TEST(FolderScan, CancelStopsTheScanKeepsTheFilesFoundAndRestoresTheButton) {
    TempFolder tree;
    // 20 folders of 3 files, 60 in all, give the scan enough work to be cancelled partway.
    for (int folder = 0; folder < 20; ++folder) {
        for (int file = 0; file < 3; ++file)
            WriteFile(tree.Path() / ("f" + std::to_string(100 + folder)) /
                          ("m" + std::to_string(file) + ".txt"),
                      "x");
    }
    FilesWindow files;
    WindowHarness& harness = files.harness;
    // The leading space is kept in the field; the scan still finds the files, and the field must
    // hold the same text afterwards.
    files.Location().setText(QStringLiteral(" ") + Text(tree.Path()));
    harness.Find<QCheckBox>("CheckBox12").setChecked(true);

    bool clicked = false;
    DuringEvents cancel([&] {
        if (clicked || files.FolderAddFiles().text() != QStringLiteral("Cancel")) return;
        // Waits until at least one file is listed, so the cancelled scan keeps a non-empty result.
        if (files.FileList().toPlainText().isEmpty()) return;
        clicked = true;
        // The same button, now captioned Cancel, stops the scan; the clicked flag makes sure it is
        // pressed only once.
        harness.Click(files.FolderAddFiles());
    });
    files.ClickAddFilesAndWaitForTheEnd();

    ASSERT_TRUE(clicked);
    const QStringList found = files.FileList().toPlainText().split(QLatin1Char('\n'));
    EXPECT_GE(found.size(), 1);
    // Fewer than all 60 shows the scan stopped early.
    EXPECT_LT(found.size(), 60);
    // Folders are visited in name order, so f100 comes first, and m0 is its first file.
    EXPECT_EQ(found.front().toStdString(), (tree.Path() / "f100" / "m0.txt").string());
    EXPECT_EQ(files.Location().text(), QStringLiteral(" ") + Text(tree.Path()));
    EXPECT_EQ(files.FolderAddFiles().text(), QStringLiteral("Add files"));
    EXPECT_TRUE(harness.StartButton().isEnabled());
    EXPECT_TRUE(harness.Find<QLineEdit>("Edit18").isEnabled());

    // The next click scans again from the start.
    files.FileList().clear();
    files.ClickAddFilesAndWaitForTheEnd();
    // With the list cleared, the second scan finds all 60 files, so the cancel left nothing that
    // shortens a later scan.
    EXPECT_EQ(files.FileList().toPlainText().split(QLatin1Char('\n')).size(), 60);
}

TEST(PickedFiles, AreMergedWithTheListSortedIgnoringCaseWithoutBlanksOrDuplicates) {
    struct Case {
        const char* list;
        QStringList picked;
        const char* expected;
    };
    // Second case: the blank and space-only lines are dropped, b.txt differs from B.TXT only in
    // case so the listed spelling stays, and sorting without regard to case gives a.htm, B.TXT,
    // c.txt. Third: all three x.txt spellings collapse into the first one.
    const Case cases[] = {
        {"", {"/d/b.txt", "/d/A.txt"}, "/d/A.txt\n/d/b.txt"},
        {"/d/c.txt\n\n  \n/d/B.TXT", {"/d/b.txt", "/d/a.htm"}, "/d/a.htm\n/d/B.TXT\n/d/c.txt"},
        {"/d/x.txt\n/d/x.txt", {"/d/X.txt"}, "/d/x.txt"},
        // Cancelling the dialog leaves the list as typed, blank lines and all.
        {"/d/z.txt\n\n/d/a.txt", {}, "/d/z.txt\n\n/d/a.txt"},
    };
    FilesWindow files;
    WindowHarness& harness = files.harness;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        files.FileList().setPlainText(QString::fromLatin1(c.list));
        // The fake returns these as the picked files; an empty list is how it reports a cancelled
        // dialog.
        harness.dialogs.fileNames = c.picked;
        harness.Click(harness.Find<QPushButton>("AddPickedFilesButton"));
        EXPECT_EQ(files.FileList().toPlainText(), QString::fromLatin1(c.expected));
        EXPECT_EQ(harness.dialogs.titles.back(), QStringLiteral("Select files"));
        // The filter is a pipe-separated string of description and pattern pairs.
        EXPECT_EQ(harness.dialogs.filters.back(),
                  QStringLiteral("Text files (*.txt)|*.txt|Html files (*.html *.htm)|*.html;"
                                 "*.htm|All files (*.*)|*.*"));
    }
    // The clear link empties the whole list, whatever the earlier cases left in it.
    QTest::mouseClick(&harness.Find<QWidget>("ClearListLink"), Qt::LeftButton);
    EXPECT_TRUE(files.FileList().toPlainText().isEmpty());
}

TEST(PickedFiles, BrowsePutsTheChosenFolderInTheLocationAndCancelKeepsIt) {
    FilesWindow files;
    WindowHarness& harness = files.harness;
    files.Location().setText(QStringLiteral("/old"));
    harness.dialogs.folderName = QStringLiteral("/home/someone/mail");
    harness.Click(harness.Find<QPushButton>("BrowseButton"));
    EXPECT_EQ(files.Location().text(), QStringLiteral("/home/someone/mail"));
    // An empty folder name is how the fake reports a cancelled dialog, and the location keeps its
    // value.
    harness.dialogs.folderName.clear();
    harness.Click(harness.Find<QPushButton>("BrowseButton"));
    EXPECT_EQ(files.Location().text(), QStringLiteral("/home/someone/mail"));
    // Both clicks asked for a folder, the cancelled one too.
    EXPECT_EQ(harness.dialogs.folderPicks, 2);
}

// Files big enough that the run takes many timer steps, each with its own address near its end.
std::vector<std::filesystem::path> WriteMailFiles(const std::filesystem::path& folder, int count) {
    const std::string filler(2'000'000, 'x');
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder / ("mail" + std::to_string(i) + ".txt"));
        // Each address follows the filler and differs per file (person0, person1 and so on), so
        // each readable file gives exactly one row.
        WriteFile(paths.back(), filler + " person" + std::to_string(i) + "@example.org " + "\n");
    }
    return paths;
}

TEST(FileSearch, StopThenContinueRunsFromTheFirstLineWithoutDuplicatesOrANotice) {
    TempFolder folder;
    const std::vector<std::filesystem::path> paths = WriteMailFiles(folder.Path(), 40);
    FilesWindow files;
    WindowHarness& harness = files.harness;
    QStringList lines;
    for (const auto& path : paths)
        lines << Text(path);
    // A file that does not exist, as the second line; it still counts in the panel's total of 41
    // lines.
    lines.insert(1, QStringLiteral("/no/such/file.txt"));
    files.FileList().setPlainText(lines.join(QLatin1Char('\n')));
    const int lineCount = static_cast<int>(lines.size());

    harness.Click(harness.StartButton());
    // Panel 2 gets its text once the run has begun counting files.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.Panel(2).text().isEmpty(); }, 10000));
    ASSERT_FALSE(harness.StartButton().isEnabled()) << "the run ended before it could be stopped";
    EXPECT_EQ(harness.StopButton().text(), QStringLiteral("Stop/Pause"));
    harness.Click(harness.StopButton());
    EXPECT_TRUE(harness.StartButton().isEnabled());
    // Stop changes the button into Continue and enables Start again.
    EXPECT_EQ(harness.StopButton().text(), QStringLiteral("Continue"));
    EXPECT_TRUE(harness.StopButton().isEnabled());
    // The file in hand is read to its end, and then the run ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.window->Results().RowCount() > 0; }, 10000));
    // A short wait lets the run finish the file in hand before the rows are counted.
    QTest::qWait(300);
    const std::size_t afterStop = harness.window->Results().RowCount();
    // Fewer than 40 rows shows the run really ended early.
    EXPECT_LT(afterStop, paths.size());
    EXPECT_EQ(harness.StopButton().text(), QStringLiteral("Continue"));
    EXPECT_TRUE(harness.dialogs.informations.empty());

    // Continue resumes from the first line of the list.
    harness.Click(harness.StopButton());
    EXPECT_FALSE(harness.StartButton().isEnabled());
    EXPECT_EQ(harness.StopButton().text(), QStringLiteral("Stop/Pause"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.StartButton().isEnabled(); }, 60000));
    // Exactly 40 rows: reading the first files again adds no duplicates.
    EXPECT_EQ(harness.window->Results().RowCount(), paths.size());
    EXPECT_FALSE(harness.StopButton().isEnabled());
    // The files panel counts every line, the missing file included.
    EXPECT_EQ(harness.Panel(2).text(), QStringLiteral("Files: %1").arg(lineCount));
    EXPECT_TRUE(harness.dialogs.informations.empty()) << "the stopped run already counted";

    // A new Start that runs to its end shows the notice once.
    harness.dialogs.clearAnswer = ClearAnswer::Yes;
    harness.Click(harness.StartButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.StartButton().isEnabled(); }, 60000));
    EXPECT_EQ(harness.window->Results().RowCount(), paths.size());
    // Exactly one information box, holding the engine's finished message.
    ASSERT_EQ(harness.dialogs.informations.size(), 1u);
    EXPECT_EQ(harness.dialogs.informations[0].second,
              QString::fromLatin1(SearchEngine::kFinishedMessage));
}

// With "Skip placeholder and machine addresses" on, the junk goes into no row, and the window's
// log line says how much was dropped and why.
TEST(FileSearch, SkippedJunkIsCountedInTheLogLine) {
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "contacts.txt";
    // One real address, a placeholder that appears twice, and an ssh-style repository path; the
    // count of 2 shows the placeholder counted once.
    WriteFile(file,
              "anna@site.org, not name@domain.com, clone git@github.com:owner/repo.git\n"
              "and again name@domain.com\n");
    FilesWindow files;
    WindowHarness& harness = files.harness;
    files.FileList().setPlainText(Text(file));
    harness.Find<QCheckBox>("SkipJunkAddresses").setChecked(true);

    harness.Click(harness.StartButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.StartButton().isEnabled(); }, 10000));
    ASSERT_EQ(harness.window->Results().RowCount(), 1u);
    EXPECT_EQ(harness.window->Results().Rows()[0].email, "anna@site.org");
    // clientState is the label that holds the window's log line.
    EXPECT_EQ(harness.Find<QLabel>("clientState").text(),
              QStringLiteral("Junk addresses: 2 dropped: 1 placeholder, 1 ssh path"));
}

// "Find international addresses" reaches the search: the address in another script is a row, and
// the A-label form of its domain is the same row.
TEST(FileSearch, InternationalAddressesAreFoundWhenTheSettingIsOn) {
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "kontakt.txt";
    // The same address twice: once with a Unicode domain and once with the A-label form of that
    // domain.
    WriteFile(file, "Schreiben Sie an müller@bücher.de oder müller@xn--bcher-kva.de\n");
    for (const bool on : {false, true}) {
        // Each pass builds a new window, so the setting from the first pass cannot carry over.
        FilesWindow files;
        WindowHarness& harness = files.harness;
        files.FileList().setPlainText(Text(file));
        harness.Find<QCheckBox>("FindInternationalAddresses").setChecked(on);
        harness.Click(harness.StartButton());
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.StartButton().isEnabled(); }, 10000));
        if (on) {
            ASSERT_EQ(harness.window->Results().RowCount(), 1u);
            // The two spellings merge into a single row, shown in Unicode.
            EXPECT_EQ(harness.window->Results().Rows()[0].email, "müller@bücher.de");
        } else {
            // With the setting off, neither spelling is found, not even the ASCII A-label one.
            EXPECT_EQ(harness.window->Results().RowCount(), 0u);
        }
    }
}

}  // namespace
}  // namespace tolvane::testing
