#include "ui/WebEngineSetup.h"

#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>

namespace tolvane {

void PrepareWebEngine() {
    // Chromium logs only what ends it. As root its sandbox is switched off by its own switch:
    // Qt's variable for it announces itself on every start. Switches the user gave come after
    // ours and win.
    QByteArray switches = QByteArrayLiteral("--log-level=3");
    if (::geteuid() == 0) switches += QByteArrayLiteral(" --no-sandbox");
    const QByteArray given = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!given.isEmpty()) switches += ' ' + given;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", switches);
    // Nor does the terminal get Qt WebEngine's report of its graphics set-up at each first
    // launch, or the console of the pages shown. QT_LOGGING_RULES can bring them back.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\njs=false"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace tolvane
