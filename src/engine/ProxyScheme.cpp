/*
 * Checks the scheme prefix of a proxy host before it goes to libcurl. A host without "://" is
 * taken as it stands. A host with a prefix must name one of the known kinds and must have text
 * after the prefix.
 */
#include "engine/ProxyScheme.h"

#include <algorithm>
#include <array>

#include "analysis/Ascii.h"

namespace tolvane {

namespace {

constexpr std::array<std::string_view, 5> kProxySchemes = {"http", "socks4", "socks4a", "socks5",
                                                           "socks5h"};
constexpr std::string_view kProxySchemesText = "http, socks4, socks4a, socks5 or socks5h";

}  // namespace

std::optional<std::string> ProxyHostRefusal(std::string_view host) {
    const std::size_t separator = host.find("://");
    if (separator == std::string_view::npos) return std::nullopt;
    // Whatever stands before the first "://" is taken as a scheme, so that no text with one
    // reaches libcurl unchecked.
    const std::string_view scheme = host.substr(0, separator);
    const bool known = std::ranges::any_of(kProxySchemes, [scheme](std::string_view name) {
        return EqualsIgnoringAsciiCase(scheme, name);
    });
    if (!known) {
        return "the proxy '" + std::string(host) + "' starts with the unknown scheme '" +
               std::string(scheme) + "://' (known: " + std::string(kProxySchemesText) + ")";
    }
    if (host.size() == separator + 3)
        return "the proxy '" + std::string(host) + "' names no host after its scheme";
    return std::nullopt;
}

}  // namespace tolvane
