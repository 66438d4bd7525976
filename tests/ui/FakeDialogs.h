/*
 * Stands in for the window's dialogs in tests. Each call adds what was asked to a public member
 * and returns an answer that the test put in a public field beforehand. A test sets clearAnswer,
 * saveAnswer, fileName, fileNames or folderName before the click that will ask, then reads
 * warnings, questions, filters and the rest afterwards. The defaults answer Cancel, No and empty
 * names.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "ui/WindowDialogs.h"

namespace tolvane::testing {

// Dialogs that record what the window asked and answer as the test set them up.
class FakeDialogs : public WindowDialogs {
  public:
    void ShowWarning(const QString& message) override { warnings.push_back(message); }
    void ShowInformation(const QString& title, const QString& message) override {
        informations.emplace_back(title, message);
        // The hook runs inside the call, while the window is still waiting on the box.
        if (onInformation) onInformation();
    }
    ClearAnswer AskYesNoCancel(const QString& question) override {
        questions.push_back(question);
        return clearAnswer;
    }
    SaveQuestionAnswer AskYesNo(const QString& question) override {
        questions.push_back(question);
        return saveAnswer;
    }
    // Both single-file pickers share fileName and the filters list, so counting filters counts
    // saves and opens together.
    QString SaveFileName(const QString& filter, const QString&) override {
        filters.push_back(filter);
        return fileName;
    }
    QString OpenFileName(const QString& filter) override {
        filters.push_back(filter);
        return fileName;
    }
    QStringList OpenFileNames(const QString& title, const QString& filter) override {
        titles.push_back(title);
        filters.push_back(filter);
        return fileNames;
    }
    QString FolderName() override {
        ++folderPicks;
        return folderName;
    }
    // Records the URL and reports success without opening anything.
    bool OpenUrl(const QUrl& url) override {
        openedUrls.push_back(url);
        return true;
    }

    std::vector<QString> warnings;
    std::vector<std::pair<QString, QString>> informations;  // title, text
    // Called as each information box shows, to look at the window behind it.
    std::function<void()> onInformation;
    std::vector<QString> questions;
    std::vector<QString> filters;
    std::vector<QString> titles;
    std::vector<QUrl> openedUrls;
    int folderPicks = 0;
    ClearAnswer clearAnswer = ClearAnswer::Cancel;
    SaveQuestionAnswer saveAnswer = SaveQuestionAnswer::No;
    QString fileName;
    QStringList fileNames;
    QString folderName;
};

}  // namespace tolvane::testing
