#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

// A cookie as the mini browser's cookie store holds it.
struct BrowserCookie {
    std::string name;
    std::string value;
    // A leading '.' makes it a domain cookie (the domain and its subdomains); without one the
    // cookie is host-only.
    std::string domain;
    std::string path;
    bool secure = false;
    std::optional<std::int64_t> expires;  // seconds since the epoch; none for a session cookie
    std::uint64_t creationOrder = 0;      // smaller is older
};

// The parts of an address that decide which cookies a request to it carries.
struct CookieRequest {
    std::string scheme;
    std::string host;
    std::string path;  // as sent, without the query; empty counts as "/"
};

// The Cookie header a browser would send on the request: every cookie whose domain and path
// match, that has not expired by `now` (seconds since the epoch), and that is not secure unless
// the request is https, as "name=value; name2=value2", longer paths first and older cookies
// first among equal paths. Empty when none matches.
std::string SelectCookieText(const std::vector<BrowserCookie>& cookies,
                             const CookieRequest& request, std::int64_t now);

}  // namespace tolvane
