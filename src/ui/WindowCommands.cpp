// The buttons and links of the pages, and the "Save" menu.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <array>

#include "analysis/TextHelpers.h"
#include "engine/SettingsOptions.h"
#include "results/ResultExport.h"
#include "session/SaveMenu.h"
#include "sources/AddressList.h"
#include "sources/FolderScan.h"
#include "sources/PickedFiles.h"
#include "storage/CrawlDumps.h"
#include "ui/LinkLabel.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"
#include "ui/SettingFields.h"
#include "ui/SettingsBinder.h"
#include "ui/TextFileSave.h"
#include "ui/WindowDialogs.h"
#include "ui/dialogs/LinkGeneratorDialog.h"
#include "ui/pages/DiagnosticsPage.h"
#include "ui/pages/FilesPage.h"
#include "ui/pages/KeywordsPage.h"
#include "ui/pages/ListPage.h"
#include "ui/pages/SettingsPage.h"

namespace tolvane {

namespace {

const QString kListOpenFilter = QStringLiteral("text files (*.txt)|*.txt");
const QString kFilePickFilter = QStringLiteral(
    "Text files (*.txt)|*.txt|Html files (*.html *.htm)|*.html;*.htm|All files (*.*)|*.*");

// The folder button's caption switches between these two while a scan runs.
const QString kAddFilesCaption = QStringLiteral("Add files");
const QString kCancelCaption = QStringLiteral("Cancel");

// Appends a line to a multi-line field, after its last line; an empty last line takes it.
void AppendLine(QPlainTextEdit& memo, const QString& line) {
    QTextCursor cursor(memo.document());
    cursor.movePosition(QTextCursor::End);
    // Example: if the field ends in "a.txt", a new block is made for the line. If it is empty or
    // ends with a line break, its last block is empty and takes the line, with no blank line in
    // between.
    if (!cursor.block().text().isEmpty()) cursor.insertBlock();
    cursor.insertText(line);
}

}  // namespace

void MainWindow::ConnectPageCommands() {
    connect(keywords_->clearAll, &LinkLabel::clicked, this, [this] {
        for (SettingKey key :
             {SettingKey::AllWords, SettingKey::ExactPhrase, SettingKey::WithoutWords,
              SettingKey::AnyWords, SettingKey::ResultsFromSite})
            ShowSettingText(key, {});
    });
    connect(files_->clearList, &LinkLabel::clicked, this, [this] { files_->fileList->clear(); });
    connect(list_->saveToFile, &QPushButton::clicked, this, [this] { SaveAddressList(); });
    connect(list_->loadFromFile, &QPushButton::clicked, this, [this] { LoadAddressList(); });
    // The link generator runs modally; exec returns only when it is closed.
    connect(list_->linkGenerator, &QPushButton::clicked, this, [this] { linkGenerator_->exec(); });
    connect(files_->addFiles, &QPushButton::clicked, this, [this] { AddPickedFiles(); });
    connect(files_->browse, &QPushButton::clicked, this, [this] { PickFolder(); });
    connect(files_->addFolderFiles, &QPushButton::clicked, this, [this] { AddFolderFiles(); });
    connect(settingsPage_->openAutoSaveFolder, &QPushButton::clicked, this,
            [this] { OpenAutoSaveFolder(); });
    connect(diagnostics_->decode, &QPushButton::clicked, this, [this] {
        diagnostics_->decoded->setText(
            QString::fromStdString(UrlDecode(diagnostics_->encoded->text().toStdString())));
    });
    connect(diagnostics_->saveSpidered, &QPushButton::clicked, this, [this] {
        // Saves the engine's visited links and queue into the data folder, as they stand at the
        // click.
        DumpCrawlLists(services_.folders.dataFolder, engine_->VisitedLinks(), engine_->Queue());
    });
    connect(diagnostics_->disableEnable, &QPushButton::clicked, this, [this] { ToggleAllPages(); });
}

void MainWindow::RunSaveCommand(const SaveMenuCommand& command) {
    // Only a CSV command uses the CSV dialog; every other command gets the text dialog.
    const SaveDialogForm& form =
        command.dialog == SaveDialogKind::Csv ? kCsvSaveDialog : kTextSaveDialog;
    const QString file =
        services_.dialogs.SaveFileName(ToQString(form.filter), ToQString(form.defaultExtension));
    // An empty file name exports nothing.
    if (file.isEmpty()) return;
    ExportResults(results_, command.format, file.toStdString());
}

void MainWindow::SaveAddressList() {
    SaveLinesToChosenFile(services_.dialogs, list_->addressList->toPlainText());
}

void MainWindow::LoadAddressList() {
    const QString file = services_.dialogs.OpenFileName(kListOpenFilter);
    if (file.isEmpty()) return;
    const LoadedAddressList loaded = tolvane::LoadAddressList(file.toStdString());
    // Only a file without a valid link brings a warning; any other outcome except Loaded leaves
    // the list unchanged and shows nothing.
    if (loaded.outcome == AddressListLoad::NoValidLink) {
        services_.dialogs.ShowWarning(QString::fromLatin1(kNoValidLinkMessage));
        return;
    }
    if (loaded.outcome != AddressListLoad::Loaded) return;
    // The loaded lines replace the field's whole text, joined by single line feeds.
    list_->addressList->setPlainText(JoinLines(loaded.lines, u"\n"));
}

void MainWindow::AddPickedFiles() {
    const QStringList picked =
        services_.dialogs.OpenFileNames(QStringLiteral("Select files"), kFilePickFilter);
    if (picked.isEmpty()) return;
    // The current list is split into lines so that MergePickedFiles can combine it with the picked
    // paths. Its result replaces the field whole.
    const std::vector<std::string> current =
        SplitLines(files_->fileList->toPlainText(), FinalLineBreak::StartsAnEmptyLine);
    std::vector<std::string> paths;
    for (const QString& path : picked)
        paths.push_back(FromQString(path));
    files_->fileList->setPlainText(JoinLines(MergePickedFiles(current, paths), u"\n"));
}

void MainWindow::PickFolder() {
    const QString folder = services_.dialogs.FolderName();
    if (!folder.isEmpty()) ShowSettingText(SettingKey::FolderLocation, FromQString(folder));
}

void MainWindow::AddFolderFiles() {
    // While a scan runs the button reads "Cancel".
    if (folderScan_->Running()) {
        folderScan_->Cancel();
        return;
    }
    ScanFolderFiles();
}

void MainWindow::ScanFolderFiles() {
    // The criteria are taken once, at the start, from the file options of the current settings.
    const FolderScanCriteria criteria = FolderScanOf(SearchOptionsOf(settings_, {}).files);
    // All search pages are locked, then the folder group and its button are enabled again, so the
    // button stays usable to cancel the scan.
    LockSearchPages();
    files_->folderGroup->setEnabled(true);
    files_->addFolderFiles->setEnabled(true);
    files_->addFolderFiles->setText(kCancelCaption);
    // The main buttons come back as they were: Stop/Pause stays a Continue after a stopped run
    // and stays disabled when nothing ran.
    const std::array<QPushButton*, 4> mainButtons{start_, stop_, save_, help_};
    // Each main button's state is saved before it is disabled, so the ending can restore exactly
    // that state.
    std::array<bool, 4> wereEnabled{};
    for (std::size_t i = 0; i < mainButtons.size(); ++i) {
        wereEnabled[i] = mainButtons[i]->isEnabled();
        mainButtons[i]->setEnabled(false);
    }
    // folderEntered rewrites the folder field with each folder the scan enters, so the field is
    // set back to this starting location when the scan ends.
    const std::string startLocation = settings_.Text(SettingKey::FolderLocation);

    FolderScanHooks hooks;
    hooks.folderEntered = [this](const std::string& folder) {
        ShowSettingText(SettingKey::FolderLocation, folder);
    };
    hooks.fileFound = [this](const std::string& path) {
        // Each file found is appended at once as its own line of the list.
        AppendLine(*files_->fileList, QString::fromStdString(path));
    };
    folderScan_->Start(criteria, std::move(hooks),
                       [this, mainButtons, wereEnabled, startLocation](FolderScanRun::Ending) {
                           for (std::size_t i = 0; i < mainButtons.size(); ++i)
                               mainButtons[i]->setEnabled(wereEnabled[i]);
                           UnlockSearchPages();
                           ShowSettingText(SettingKey::FolderLocation, startLocation);
                           files_->addFolderFiles->setText(kAddFilesCaption);
                       });
}

void MainWindow::OpenAutoSaveFolder() {
    // The folder is made at start-up, whether auto-save is on or not.
    services_.dialogs.OpenUrl(
        QUrl::fromLocalFile(QString::fromStdString(services_.folders.autoSaveFolder.string())));
}

}  // namespace tolvane
