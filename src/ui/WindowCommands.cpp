// The buttons and links of the pages, and the "Save" menu.
#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include "analysis/StrMan.h"
#include "results/ResultExport.h"
#include "sources/AddressList.h"
#include "storage/CrawlDumps.h"
#include "ui/HttpDmo1.h"
#include "ui/LinkLabel.h"
#include "ui/SettingFields.h"
#include "ui/SettingsBinder.h"
#include "ui/WindowDialogs.h"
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

QString ViewText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void AppendLines(QPlainTextEdit& memo, const QStringList& lines) {
    for (const QString& line : lines)
        memo.appendPlainText(line);
}

}  // namespace

void Tform1::ConnectPageCommands() {
    connect(keywords_->clearAll, &LinkLabel::clicked, this, [this] {
        for (SettingKey key : {SettingKey::Edit1, SettingKey::Edit2, SettingKey::Edit3,
                               SettingKey::Edit5, SettingKey::Edit8})
            static_cast<QLineEdit*>(binder_->Field(key))->clear();
    });
    connect(files_->clearList, &LinkLabel::clicked, this, [this] { files_->fileList->clear(); });
    connect(list_->saveToFile, &QPushButton::clicked, this, [this] { SaveAddressList(); });
    connect(list_->loadFromFile, &QPushButton::clicked, this, [this] { LoadAddressList(); });
    connect(files_->addFiles, &QPushButton::clicked, this, [this] { AddPickedFiles(); });
    connect(files_->browse, &QPushButton::clicked, this, [this] { PickFolder(); });
    connect(settingsPage_->openAutoSaveFolder, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(QString::fromStdString(services_.folders.autoSaveFolder.string())));
    });
    connect(diagnostics_->decode, &QPushButton::clicked, this, [this] {
        diagnostics_->decoded->setText(
            QString::fromStdString(UrlDecode(diagnostics_->encoded->text().toStdString())));
    });
    connect(diagnostics_->saveSpidered, &QPushButton::clicked, this, [this] {
        DumpCrawlLists(services_.folders.dataFolder, engine_->VisitedLinks(), engine_->Queue());
    });
    connect(diagnostics_->disableEnable, &QPushButton::clicked, this, [this] { ToggleAllPages(); });
    // Unchecking "Show recent addresses in Starting URL field" forgets the saved addresses.
    connect(static_cast<QCheckBox*>(binder_->Field(SettingKey::CheckBox8)), &QCheckBox::toggled,
            this, [this](bool checked) {
                if (!checked) ForgetRecentAddresses(services_.folders.dataFolder);
            });
}

void Tform1::RunSaveCommand(const SaveMenuCommand& command) {
    const SaveDialogForm& form =
        command.dialog == SaveDialogKind::Csv ? kCsvSaveDialog : kTextSaveDialog;
    const QString file =
        services_.dialogs.SaveFileName(ViewText(form.filter), ViewText(form.defaultExtension));
    if (file.isEmpty()) return;
    ExportResults(results_, command.format, file.toStdString());
}

void Tform1::SaveAddressList() {
    const QString text = list_->addressList->toPlainText();
    if (text.isEmpty()) return;
    const QString file = services_.dialogs.SaveFileName(ViewText(kTextSaveDialog.filter),
                                                        ViewText(kTextSaveDialog.defaultExtension));
    if (file.isEmpty()) return;
    std::vector<std::string> lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    tolvane::SaveAddressList(file.toStdString(), lines);
}

void Tform1::LoadAddressList() {
    const QString file = services_.dialogs.OpenFileName(kListOpenFilter);
    if (file.isEmpty()) return;
    const LoadedAddressList loaded = tolvane::LoadAddressList(file.toStdString());
    if (loaded.outcome == AddressListLoad::NoValidLink) {
        services_.dialogs.ShowWarning(QString::fromLatin1(kNoValidLinkMessage));
        return;
    }
    if (loaded.outcome != AddressListLoad::Loaded) return;
    QStringList lines;
    for (const std::string& line : loaded.lines)
        lines << QString::fromStdString(line);
    list_->addressList->setPlainText(lines.join(QLatin1Char('\n')));
}

void Tform1::AddPickedFiles() {
    AppendLines(*files_->fileList,
                services_.dialogs.OpenFileNames(QStringLiteral("Select files"), kFilePickFilter));
}

void Tform1::PickFolder() {
    const QString folder = services_.dialogs.FolderName();
    if (!folder.isEmpty())
        static_cast<QLineEdit*>(binder_->Field(SettingKey::Edit9))->setText(folder);
}

}  // namespace tolvane
