#pragma once

#include <QWidget>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace tolvane {

class LinkLabel;

// "Search in files": the list of local files and the ways to fill it.
class FilesPage final : public QWidget {
    Q_OBJECT
  public:
    explicit FilesPage(QWidget* parent);

    QPlainTextEdit* fileList = nullptr;  // Memo10
    LinkLabel* clearList = nullptr;
    QPushButton* addFiles = nullptr;
    QGroupBox* folderGroup = nullptr;  // "Add files from a folder to search list"
    QPushButton* browse = nullptr;
    QPushButton* addFolderFiles = nullptr;  // "Add files", "Cancel" while a scan runs
};

}  // namespace tolvane
