#include <gtest/gtest.h>

#include <QCoreApplication>

// The clients run on a Qt Core event loop, so the tests need an application object.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
