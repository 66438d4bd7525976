#pragma once

#include <cstdint>
#include <vector>

#include "sources/CookieSelection.h"

namespace tolvane {

// A copy of the mini browser's cookie store, kept up to date from the store's notices that a
// cookie was added or removed. A cookie is known by its name, domain and path.
class CookieMirror {
  public:
    // Takes the cookie as the newest one, or in place of the one it is known as, whose age it
    // keeps.
    void Add(BrowserCookie cookie);
    void Remove(const BrowserCookie& cookie);
    const std::vector<BrowserCookie>& Cookies() const { return cookies_; }

  private:
    std::vector<BrowserCookie>::iterator Find(const BrowserCookie& cookie);

    std::vector<BrowserCookie> cookies_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace tolvane
