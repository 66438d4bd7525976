/*
 * Checks that an exception thrown from an event handler is caught and counted by the application,
 * and that later events still run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "ui/GuardedApplication.h"

namespace tolvane::testing {
namespace {

TEST(GuardedApplication, AnErrorEscapingAnEventHandlerIsDiscardedAndTheLoopGoesOn) {
    // The cast holds because the test main creates a GuardedApplication.
    auto& application = static_cast<GuardedApplication&>(*QCoreApplication::instance());
    const int before = application.DiscardedErrors();
    bool after = false;
    bool rest = false;
    QTimer::singleShot(0, [&] {
        throw std::runtime_error("escaped");
        rest = true;  // never reached: the rest of the handler is skipped
    });
    // A later timer shows the loop kept dispatching after the throw.
    QTimer::singleShot(5, [&] { after = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return after; }, 1000));
    EXPECT_FALSE(rest);
    EXPECT_EQ(application.DiscardedErrors(), before + 1);
}

}  // namespace
}  // namespace tolvane::testing
