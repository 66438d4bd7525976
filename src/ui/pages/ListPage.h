#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace tolvane {

// "Search in list": the address list, its depth and the buttons that fill or save it.
class ListPage final : public QWidget {
    Q_OBJECT
  public:
    explicit ListPage(QWidget* parent);

    QPlainTextEdit* addressList = nullptr;  // Memo1
    QPushButton* saveToFile = nullptr;
    QPushButton* loadFromFile = nullptr;
    QPushButton* linkGenerator = nullptr;
};

}  // namespace tolvane
