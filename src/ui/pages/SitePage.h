#pragma once

#include <QWidget>

class QComboBox;

namespace tolvane {

// "Search on site": the starting address, the depth limits and the URL filter.
class SitePage : public QWidget {
  public:
    explicit SitePage(QWidget* parent);

    QComboBox* startingUrl = nullptr;  // ComboBox4
};

}  // namespace tolvane
