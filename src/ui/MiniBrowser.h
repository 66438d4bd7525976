#pragma once

#include <functional>

#include "engine/SearchEngine.h"

namespace tolvane {

// The mini browser as the main window sees it. The window does not carry a web engine itself:
// the program gives it one of these.
class MiniBrowser {
  public:
    // Hears of the cookie a request to each completed page's host would carry.
    using CookieListener = std::function<void(const CapturedCookie& captured)>;

    virtual ~MiniBrowser() = default;
    // Shows the browser modally; returns when it has been closed.
    virtual void Launch() = 0;
    virtual void SetCookieListener(CookieListener listener) = 0;
};

}  // namespace tolvane
