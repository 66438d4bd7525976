// Pictures of the window for the help topics and the user guide: each page of the main window,
// filled in as a user might have it, with a few rows in the results table. Run it on a real
// display server (scripts/make-screenshots.sh starts Xvfb) so that fonts and styles are the
// desktop's own.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <cstdio>

#include "ui/WindowHarness.h"
#include "ui/dialogs/LinkGeneratorDialog.h"

namespace tolvane::testing {
namespace {

struct PageShot {
    WindowPage page;
    const char* name;
};

constexpr PageShot kPageShots[] = {
    {WindowPage::Site, "page-site"},       {WindowPage::Keywords, "page-keywords"},
    {WindowPage::List, "page-list"},       {WindowPage::Files, "page-files"},
    {WindowPage::Options, "page-options"}, {WindowPage::Settings, "page-settings"},
};

// Rows as a search of a small company site would find them.
void AddSampleRows(ResultList& results) {
    const SharedText home("Example Widgets - Contact us");
    const SharedText homeUrl("https://www.example.com/contact.html");
    const SharedText team("Example Widgets - Our team");
    const SharedText teamUrl("https://www.example.com/about/team.html");
    results.AddResultRow({"info@example.com", home, homeUrl, "Write to us"});
    results.AddResultRow({"sales@example.com", home, homeUrl, "Sales"});
    results.AddResultRow({"support@example.com", home, homeUrl, "support@example.com"});
    results.AddResultRow({"anna.berg@example.com", team, teamUrl, "Anna Berg"});
    results.AddResultRow({"j.lindqvist@example.com", team, teamUrl, "Johan Lindqvist"});
}

void FillFields(WindowHarness& harness) {
    harness.StartingUrl().setEditText(QStringLiteral("https://www.example.com/"));
    harness.Find<QPlainTextEdit>("addressList")
        .setPlainText(QStringLiteral("https://www.example.com/\nhttps://www.example.org/members/\n"
                                     "https://www.example.net/staff.html"));
}

// Where the pictures go: whole for the user guide, two thirds as wide for the help topics,
// scaled smoothly here since the help viewer scales with no smoothing.
struct Folders {
    QDir whole;
    QDir help;
};
constexpr double kHelpScale = 2.0 / 3.0;

bool Write(const QImage& image, const QDir& folder, const char* name) {
    const QString path = folder.filePath(QString::fromLatin1(name) + ".png");
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool Save(QWidget& widget, const Folders& folders, const char* name) {
    QApplication::processEvents();
    const QImage whole = widget.grab().toImage();
    const QImage small =
        whole.scaledToWidth(static_cast<int>(whole.width() * kHelpScale), Qt::SmoothTransformation);
    const bool wrote = Write(whole, folders.whole, name);
    return Write(small, folders.help, name) && wrote;
}

}  // namespace
}  // namespace tolvane::testing

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_screenshots GUIDE-FOLDER HELP-FOLDER\n");
        return 2;
    }
    using namespace tolvane::testing;
    const Folders folder{QDir(QString::fromLocal8Bit(argv[1])),
                         QDir(QString::fromLocal8Bit(argv[2]))};
    if (!folder.whole.mkpath(QStringLiteral(".")) || !folder.help.mkpath(QStringLiteral(".")))
        return 1;

    WindowHarness harness;
    // The engine name plates, as an installed program folder holds them.
    std::filesystem::copy(std::filesystem::path(TOLVANE_SOURCE_DIR) / "data" / "logos",
                          harness.folders.programFolder / "logos");
    tolvane::MainWindow& window = harness.Open();
    AddSampleRows(window.Results());
    FillFields(harness);
    bool saved = true;
    for (const PageShot& shot : kPageShots) {
        window.Pages().setCurrentIndex(static_cast<int>(shot.page));
        QTest::qWait(50);
        saved = Save(window, folder, shot.name) && saved;
    }
    // "Options" scrolled down to its "Polite crawling" group.
    window.Pages().setCurrentIndex(static_cast<int>(tolvane::WindowPage::Options));
    if (auto* holder = qobject_cast<QScrollArea*>(window.Pages().currentWidget())) {
        holder->verticalScrollBar()->setValue(holder->verticalScrollBar()->maximum());
    }
    QTest::qWait(50);
    saved = Save(window, folder, "page-options-polite") && saved;
    // The link generator as the help shows it: a short series made from its default template.
    auto* generator = window.findChild<tolvane::LinkGeneratorDialog*>();
    if (generator == nullptr) {
        std::fprintf(stderr, "the window has no link generator\n");
        return 1;
    }
    generator->count->setValue(10);
    generator->Generate();
    generator->show();
    QTest::qWait(50);
    saved = Save(*generator, folder, "link-generator") && saved;
    generator->hide();
    return saved ? 0 : 1;
}
