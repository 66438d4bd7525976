#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

namespace tolvane {

class LinkLabel;

// "Search using keywords": the five keyword fields, the search engine and its logo, the number
// of result pages and the depth.
class KeywordsPage : public QWidget {
  public:
    static constexpr int kLogoWidth = 237;
    static constexpr int kLogoHeight = 82;

    explicit KeywordsPage(QWidget* parent);

    QComboBox* engine = nullptr;  // ComboBox6
    LinkLabel* clearAll = nullptr;
    QLabel* logo = nullptr;
};

}  // namespace tolvane
