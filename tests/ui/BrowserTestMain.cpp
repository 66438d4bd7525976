// The mini browser's tests: the program's application object, prepared for the web engine as the
// window program prepares it, on a headless display.
#include <gtest/gtest.h>

#include "ui/GuardedApplication.h"
#include "ui/WebEngineSetup.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    tolvane::PrepareWebEngine();
    tolvane::GuardedApplication application(argc, argv);
    tolvane::GuardedApplication::setApplicationName(QStringLiteral("Tolvane E-mail finder"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
