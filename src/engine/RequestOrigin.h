#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// The scheme, host and port a request goes to. The site credentials are given per origin, so
// another port or scheme of the same host gets none.
struct RequestOrigin {
    std::string scheme;  // lower case
    std::string host;    // as the address writes it; compared ignoring ASCII case
    int port = 0;        // the scheme's default port when the address names none
};

// The port an address of the scheme uses when it names none: 80 for http, 443 for https, else 0.
int DefaultPort(std::string_view scheme);

// The one text form of an origin, "scheme://host:port" in lower case, e.g. for a set of them.
std::string OriginKey(const RequestOrigin& origin);

// The origin of an http or https address as SplitUrl reads it; nothing for another scheme, no
// host, or a port that is no port number.
std::optional<RequestOrigin> AddressOrigin(std::string_view address);

}  // namespace tolvane
