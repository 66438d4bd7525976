#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tolvane {

// The About box: the About picture with the product name and version over it, and "Close".
// A borderless black 333 x 333 window in the middle of the screen.
class AboutDialog final : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kSide = 333;

    explicit AboutDialog(QWidget* parent);

    QLabel* picture = nullptr;
    QLabel* productName = nullptr;
    QLabel* version = nullptr;
    QPushButton* closeButton = nullptr;
};

}  // namespace tolvane
