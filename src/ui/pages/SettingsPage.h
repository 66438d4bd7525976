#pragma once

#include <QWidget>

class QPushButton;

namespace tolvane {

// "Settings": connection, proxy, site credentials and auto-save.
class SettingsPage : public QWidget {
  public:
    explicit SettingsPage(QWidget* parent);

    QPushButton* miniBrowser = nullptr;
    QPushButton* openAutoSaveFolder = nullptr;
};

}  // namespace tolvane
