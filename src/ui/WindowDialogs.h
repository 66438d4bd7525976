#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include "engine/SearchView.h"
#include "session/ConfirmQuit.h"

namespace tolvane {

// The message boxes and file dialogs of the main window, and what it asks of the desktop. The
// window asks through this, so that tests can answer in its place. Each filter is a caption, a bar
// and its patterns, as in "Text file (.txt)|*.txt"; a name chooser returns an empty text when the
// user cancels.
class WindowDialogs {
  public:
    virtual ~WindowDialogs() = default;
    // One OK button, titled "Warning!".
    virtual void ShowWarning(const QString& message) = 0;
    // One OK button, under the title.
    virtual void ShowInformation(const QString& title, const QString& message) = 0;
    // Yes, No and Cancel; closing the box is Cancel.
    virtual ClearAnswer AskYesNoCancel(const QString& question) = 0;
    // Yes and No; closing the box is Dismissed.
    virtual SaveQuestionAnswer AskYesNo(const QString& question) = 0;
    // A save dialog that asks before it overwrites a file.
    virtual QString SaveFileName(const QString& filter, const QString& defaultExtension) = 0;
    virtual QString OpenFileName(const QString& filter) = 0;
    virtual QStringList OpenFileNames(const QString& title, const QString& filter) = 0;
    // A folder picker titled "Browse" that offers only folders; empty when cancelled.
    virtual QString FolderName() = 0;
    // Asks the desktop to open the address with its default action (a folder in the file
    // browser); false when the desktop could not.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

}  // namespace tolvane
