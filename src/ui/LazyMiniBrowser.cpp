/*
 * Forwards each call to a browser made on first use, and keeps the cookie listener so that a
 * browser made later still receives it.
 */
#include "ui/LazyMiniBrowser.h"

namespace tolvane {

// Before the browser exists, the listener is only stored; Browser hands it over when the browser
// is made.
void LazyMiniBrowser::SetCookieListener(CookieListener listener) {
    listener_ = std::move(listener);
    if (made_ != nullptr) made_->SetCookieListener(listener_);
}

// The maker runs at most once: made_ stays set after the first call, and every later launch reuses
// the same browser.
MiniBrowser& LazyMiniBrowser::Browser() {
    if (made_ == nullptr) {
        made_ = &make_();
        made_->SetCookieListener(listener_);
    }
    return *made_;
}

}  // namespace tolvane
