/*
 * Keeps a list of cookies keyed by name, path and domain, with the domain compared without letter
 * case. Add replaces a match in place or appends a new cookie; Remove deletes a match if there is
 * one.
 */
#include "sources/CookieMirror.h"

#include <algorithm>
#include <utility>

#include "analysis/Ascii.h"

namespace tolvane {

std::vector<BrowserCookie>::iterator CookieMirror::Find(const BrowserCookie& cookie) {
    return std::ranges::find_if(cookies_, [&cookie](const BrowserCookie& held) {
        return held.name == cookie.name && held.path == cookie.path &&
               EqualsIgnoringAsciiCase(held.domain, cookie.domain);
    });
}

void CookieMirror::Add(BrowserCookie cookie) {
    if (auto held = Find(cookie); held != cookies_.end()) {
        // The replaced cookie's order is kept, so it keeps its rank among cookies with equal
        // paths.
        cookie.creationOrder = held->creationOrder;
        *held = std::move(cookie);
        return;
    }
    cookie.creationOrder = nextOrder_++;
    cookies_.push_back(std::move(cookie));
}

void CookieMirror::Remove(const BrowserCookie& cookie) {
    if (auto held = Find(cookie); held != cookies_.end()) cookies_.erase(held);
}

}  // namespace tolvane
