/*
 * Installs the accessibility interfaces once the application exists, and counts each exception
 * escaping event delivery.
 */
#include "ui/GuardedApplication.h"

#include "ui/AccessibleWidgets.h"

namespace tolvane {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallAccessibleInterfaces();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ++discardedErrors_;
        // The event counts as not handled.
        return false;
    }
}

}  // namespace tolvane
