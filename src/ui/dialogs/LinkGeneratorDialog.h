#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace tolvane {

class WindowDialogs;

// "Schematic link generator": numbers a template address into a series of addresses, which the
// user copies or saves and then puts into the address list. Made once with the main window and
// reused, so the fields keep their contents between openings.
class LinkGeneratorDialog final : public QDialog {
    Q_OBJECT
  public:
    // `showHelp` is the window's context help, which sees that this dialog is showing.
    LinkGeneratorDialog(WindowDialogs& dialogs, std::function<void()> showHelp, QWidget* parent);

    // The buttons' commands.
    void Generate();
    void CopyLinks();
    void SaveLinks();

    QLineEdit* linkTemplate = nullptr;
    QSpinBox* start = nullptr;
    QSpinBox* step = nullptr;
    QSpinBox* count = nullptr;
    QPlainTextEdit* output = nullptr;
    QPushButton* generateButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* helpButton = nullptr;

  private:
    QWidget* BuildParameters();
    void CentreOnScreen();

    WindowDialogs& dialogs_;
    std::function<void()> showHelp_;
};

}  // namespace tolvane
