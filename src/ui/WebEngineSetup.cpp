#include "ui/WebEngineSetup.h"

#include <unistd.h>

#include <QCoreApplication>

namespace tolvane {

void PrepareWebEngine() {
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace tolvane
