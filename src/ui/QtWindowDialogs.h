#pragma once

#include "ui/WindowDialogs.h"

class QWidget;

namespace tolvane {

// The name filter of Qt's file dialogs for a filter of the form "Caption|*.a;*.b".
QString QtDialogFilter(const QString& filter);

// The dialogs as Qt's message boxes and file dialogs, owned by a window.
class QtWindowDialogs final : public WindowDialogs {
  public:
    void SetOwner(QWidget* owner) { owner_ = owner; }

    void ShowWarning(const QString& message) override;
    void ShowInformation(const QString& title, const QString& message) override;
    ClearAnswer AskYesNoCancel(const QString& question) override;
    SaveQuestionAnswer AskYesNo(const QString& question) override;
    QString SaveFileName(const QString& filter, const QString& defaultExtension) override;
    QString OpenFileName(const QString& filter) override;
    QStringList OpenFileNames(const QString& title, const QString& filter) override;
    QString FolderName() override;
    bool OpenUrl(const QUrl& url) override;

  private:
    QWidget* owner_ = nullptr;
};

}  // namespace tolvane
