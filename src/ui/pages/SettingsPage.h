#pragma once

#include <QWidget>

class QPushButton;

namespace tolvane {

// "Settings": connection, proxy, site credentials and auto-save.
class SettingsPage final : public QWidget {
    Q_OBJECT
  public:
    explicit SettingsPage(QWidget* parent);

    QPushButton* miniBrowser = nullptr;
    QPushButton* openAutoSaveFolder = nullptr;
};

}  // namespace tolvane
