#pragma once

#include <QWidget>

class QComboBox;

namespace tolvane {

// "Search on site": the starting address, the depth limits and the URL filter.
class SitePage final : public QWidget {
    Q_OBJECT
  public:
    explicit SitePage(QWidget* parent);

    QComboBox* startingUrl = nullptr;  // StartingUrl
};

}  // namespace tolvane
