// The window tests run on a headless display with the program's own application object.
#include <gtest/gtest.h>

#include "ui/GuardedApplication.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    tolvane::GuardedApplication application(argc, argv);
    tolvane::GuardedApplication::setApplicationName(QStringLiteral("Tolvane E-mail finder"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
