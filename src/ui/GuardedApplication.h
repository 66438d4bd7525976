#pragma once

#include <QApplication>

namespace tolvane {

// The application whose event delivery catches what escapes an event handler: the rest of that
// handler is skipped and the window carries on. It gives assistive tools the program's own
// accessibility interfaces.
class GuardedApplication final : public QApplication {
    Q_OBJECT
  public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // How many escaped exceptions were discarded.
    int DiscardedErrors() const { return discardedErrors_; }

  private:
    int discardedErrors_ = 0;
};

}  // namespace tolvane
