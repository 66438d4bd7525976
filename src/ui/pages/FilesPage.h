#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace tolvane {

class LinkLabel;

// "Search in files": the list of local files and the ways to fill it.
class FilesPage : public QWidget {
  public:
    explicit FilesPage(QWidget* parent);

    QPlainTextEdit* fileList = nullptr;  // Memo10
    LinkLabel* clearList = nullptr;
    QPushButton* addFiles = nullptr;
    QPushButton* browse = nullptr;
    QPushButton* addFolderFiles = nullptr;
};

}  // namespace tolvane
