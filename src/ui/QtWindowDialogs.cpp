/*
 * Implements the window's dialogs with Qt's message boxes and file dialogs, each parented to the
 * owner widget given by SetOwner. File filters arrive as pipe-separated caption and pattern pairs
 * and are turned into Qt's name-filter syntax before any file dialog opens.
 */
#include "ui/QtWindowDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace tolvane {

QString QtDialogFilter(const QString& filter) {
    // "Caption|*.a;*.b|Caption 2|*.c" becomes "Caption (*.a *.b);;Caption 2 (*.c)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Captions and patterns come in pairs; a trailing caption without patterns is dropped, and an
    // empty filter splits into one part, so the loop never runs and the result is an empty string.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

void QtWindowDialogs::ShowWarning(const QString& message) {
    QMessageBox::warning(owner_, QStringLiteral("Warning!"), message, QMessageBox::Ok);
}

void QtWindowDialogs::ShowInformation(const QString& title, const QString& message) {
    QMessageBox::information(owner_, title, message, QMessageBox::Ok);
}

ClearAnswer QtWindowDialogs::AskYesNoCancel(const QString& question) {
    const auto answer =
        QMessageBox::question(owner_, QApplication::applicationName(), question,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The box's answer is mapped onto ClearAnswer; anything but Yes or No counts as Cancel.
    if (answer == QMessageBox::Yes) return ClearAnswer::Yes;
    if (answer == QMessageBox::No) return ClearAnswer::No;
    return ClearAnswer::Cancel;
}

SaveQuestionAnswer QtWindowDialogs::AskYesNo(const QString& question) {
    const auto answer = QMessageBox::question(owner_, QApplication::applicationName(), question,
                                              QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) return SaveQuestionAnswer::Yes;
    if (answer == QMessageBox::No) return SaveQuestionAnswer::No;
    // Anything but Yes or No, such as a box closed without a choice, is reported as Dismissed.
    return SaveQuestionAnswer::Dismissed;
}

QString QtWindowDialogs::SaveFileName(const QString& filter, const QString& defaultExtension) {
    QFileDialog dialog(owner_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QtDialogFilter(filter));
    // The first character of defaultExtension is dropped, so ".csv" gives the suffix "csv", which
    // the dialog adds to a typed name that has none.
    dialog.setDefaultSuffix(defaultExtension.mid(1));
    // A cancelled dialog, or one that returns no file, gives an empty string to the caller.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

QString QtWindowDialogs::OpenFileName(const QString& filter) {
    // getOpenFileName returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(owner_, {}, {}, QtDialogFilter(filter));
}

QStringList QtWindowDialogs::OpenFileNames(const QString& title, const QString& filter) {
    // The list is empty when the user cancels.
    return QFileDialog::getOpenFileNames(owner_, title, {}, QtDialogFilter(filter));
}

QString QtWindowDialogs::FolderName() {
    return QFileDialog::getExistingDirectory(owner_, QStringLiteral("Browse"), {},
                                             QFileDialog::ShowDirsOnly);
}

// Returns whether the desktop could open the URL.
bool QtWindowDialogs::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace tolvane
