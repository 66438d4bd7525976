#include "sources/CookieSelection.h"

#include <algorithm>
#include <string_view>

#include "analysis/Ascii.h"

namespace tolvane {

namespace {

// Domain matching: a host-only cookie needs the very host, a domain cookie the domain itself or
// a host under it.
bool DomainMatches(std::string_view cookieDomain, std::string_view host) {
    if (cookieDomain.empty()) return false;
    if (cookieDomain.front() != '.') return EqualsIgnoringAsciiCase(cookieDomain, host);
    const std::string_view domain = cookieDomain.substr(1);
    if (domain.empty()) return false;
    if (EqualsIgnoringAsciiCase(domain, host)) return true;
    return host.size() > cookieDomain.size() &&
           EqualsIgnoringAsciiCase(host.substr(host.size() - cookieDomain.size()), cookieDomain);
}

// Path matching: the same path, or a prefix of it that ends with '/' or is followed by '/'.
bool PathMatches(std::string_view cookiePath, std::string_view requestPath) {
    if (cookiePath.empty()) cookiePath = "/";
    if (!requestPath.starts_with(cookiePath)) return false;
    if (requestPath.size() == cookiePath.size()) return true;
    return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

}  // namespace

std::string SelectCookieText(const std::vector<BrowserCookie>& cookies,
                             const CookieRequest& request, std::int64_t now) {
    const std::string_view requestPath =
        request.path.starts_with('/') ? std::string_view(request.path) : std::string_view("/");
    const bool secureRequest = EqualsIgnoringAsciiCase(request.scheme, "https");
    std::vector<const BrowserCookie*> chosen;
    for (const BrowserCookie& cookie : cookies) {
        if (cookie.expires && *cookie.expires <= now) continue;
        if (cookie.secure && !secureRequest) continue;
        if (!DomainMatches(cookie.domain, request.host)) continue;
        if (!PathMatches(cookie.path, requestPath)) continue;
        chosen.push_back(&cookie);
    }
    std::ranges::stable_sort(chosen, [](const BrowserCookie* a, const BrowserCookie* b) {
        if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
        return a->creationOrder < b->creationOrder;
    });
    std::string text;
    for (const BrowserCookie* cookie : chosen) {
        if (!text.empty()) text += "; ";
        // A cookie without a name is sent as its value alone.
        if (!cookie->name.empty()) text += cookie->name + '=';
        text += cookie->value;
    }
    return text;
}

}  // namespace tolvane
