#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// A proxy host may start with the kind of proxy it is, as libcurl reads it: "socks5h://host"
// sends the host names of the addresses to a SOCKS5 proxy, "socks5://host" sends the addresses
// this side resolved, "socks4a://" and "socks4://" likewise for SOCKS4, and "http://" or no
// prefix at all is an HTTP proxy.

// Why the proxy host cannot be used: a prefix that names none of the kinds above ("ftp://",
// "https://"), or nothing after the prefix. Nothing when it can.
std::optional<std::string> ProxyHostRefusal(std::string_view host);

}  // namespace tolvane
