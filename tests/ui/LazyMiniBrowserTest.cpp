/*
 * Checks that LazyMiniBrowser calls its factory only at the first Launch, launches that same
 * browser afterwards, and hands on a cookie listener whether it was set before or after the
 * browser was made. FakeBrowser counts its launches and calls its listener with a cookie numbered
 * by the launch, so the listener's value shows which launch reached it.
 */
#include "ui/LazyMiniBrowser.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane::testing {
namespace {

// Stands for the web browser: counts its launches and hands a cookie to its listener at each.
class FakeBrowser : public MiniBrowser {
  public:
    void Launch() override {
        ++launches;
        // session=1, session=2 and so on tell the launches apart.
        if (listener) listener(CapturedCookie{"session=" + std::to_string(launches), "a.test"});
    }
    void SetCookieListener(CookieListener heard) override { listener = std::move(heard); }

    int launches = 0;
    CookieListener listener;
};

TEST(LazyMiniBrowser, MakesTheBrowserAtTheFirstLaunchOnlyAndKeepsItsListener) {
    FakeBrowser browser;
    int made = 0;
    LazyMiniBrowser lazy([&]() -> MiniBrowser& {
        ++made;
        return browser;
    });
    std::string heard;
    lazy.SetCookieListener([&](const CapturedCookie& captured) { heard = captured.cookie; });
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(lazy.Made());

    lazy.Launch();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(lazy.Made());
    EXPECT_EQ(heard, "session=1") << "the listener set before the browser existed reaches it";

    lazy.Launch();
    EXPECT_EQ(made, 1) << "the same browser is launched again";
    EXPECT_EQ(browser.launches, 2);
    EXPECT_EQ(heard, "session=2");
}

TEST(LazyMiniBrowser, AListenerSetAfterTheBrowserWasMadeReplacesTheOldOne) {
    FakeBrowser browser;
    LazyMiniBrowser lazy([&]() -> MiniBrowser& { return browser; });
    std::string first;
    std::string second;
    lazy.SetCookieListener([&](const CapturedCookie& captured) { first = captured.cookie; });
    lazy.Launch();
    // Set after the browser exists, this listener replaces the first one, so only it hears launch
    // 2.
    lazy.SetCookieListener([&](const CapturedCookie& captured) { second = captured.cookie; });
    lazy.Launch();
    EXPECT_EQ(first, "session=1");
    EXPECT_EQ(second, "session=2");
}

}  // namespace
}  // namespace tolvane::testing
