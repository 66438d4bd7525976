#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tolvane {

// The first internal page: what the engine is doing, the built-in lists, and a few tools for
// the developer. Shown only while the program folder holds "showalltabs.txt".
class DiagnosticsPage final : public QWidget {
    Q_OBJECT
  public:
    explicit DiagnosticsPage(QWidget* parent);

    QLabel* rowCount = nullptr;                  // Label3
    QLabel* threads = nullptr;                   // "Threads:" and the busy slots
    QLabel* clientState = nullptr;               // Label6
    QLabel* threadActivity = nullptr;            // Label7
    QLineEdit* encoded = nullptr;                // the first Edit6
    QLineEdit* decoded = nullptr;                // the second Edit6
    QPushButton* decode = nullptr;               // Button4
    QPlainTextEdit* binaryExtensions = nullptr;  // Memo5
    QPlainTextEdit* topLevelLabels = nullptr;    // Memo11
    QPushButton* saveSpidered = nullptr;
    QPushButton* disableEnable = nullptr;
};

}  // namespace tolvane
