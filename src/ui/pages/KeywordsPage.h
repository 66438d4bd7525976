#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

namespace tolvane {

class LinkLabel;

// "Search using keywords": the five keyword fields, the search engine and its logo, the number
// of result pages and the depth.
class KeywordsPage final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kLogoWidth = 237;
    static constexpr int kLogoHeight = 82;

    explicit KeywordsPage(QWidget* parent);

    // Puts the logo's box in the middle of its panel: half the panel less half the box, each
    // half rounded down.
    void CentreLogo();

    QComboBox* engine = nullptr;  // EngineChoice
    LinkLabel* clearAll = nullptr;
    QWidget* logoPanel = nullptr;
    QLabel* logo = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tolvane
