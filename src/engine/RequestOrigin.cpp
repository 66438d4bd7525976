#include "engine/RequestOrigin.h"

#include <charconv>

#include "analysis/Ascii.h"
#include "analysis/links/UrlParts.h"

namespace tolvane {

int DefaultPort(std::string_view scheme) {
    if (EqualsIgnoringAsciiCase(scheme, "http")) return 80;
    if (EqualsIgnoringAsciiCase(scheme, "https")) return 443;
    return 0;
}

std::string OriginKey(const RequestOrigin& origin) {
    return AsciiLowered(origin.scheme) + "://" + AsciiLowered(origin.host) + ":" +
           std::to_string(origin.port);
}

std::optional<RequestOrigin> AddressOrigin(std::string_view address) {
    const UrlParts parts = SplitUrl(address);
    const int defaultPort = DefaultPort(parts.protocol);
    // A default port of 0 marks a scheme other than http or https, which has no origin.
    if (defaultPort == 0 || parts.host.empty()) return std::nullopt;
    int port = defaultPort;
    if (!parts.port.empty()) {
        const char* end = parts.port.data() + parts.port.size();
        const auto [stop, error] = std::from_chars(parts.port.data(), end, port);
        // The whole port text must be a number from 0 to 65535. "h:80x" stops before the end and
        // "h:99999" is out of range, so both give nothing.
        if (error != std::errc() || stop != end || port < 0 || port > 65535) return std::nullopt;
    }
    return RequestOrigin{AsciiLowered(parts.protocol), parts.host, port};
}

}  // namespace tolvane
