#include "analysis/links/RequestAddress.h"

#include <algorithm>

namespace tolvane {

namespace {

bool CannotStandInTarget(unsigned char byte) {
    switch (byte) {
        case ' ':
        case '"':
        case '<':
        case '>':
        case '`':
        case '{':
        case '}':
        case '|':
        case '\\':
        case '^':
            return true;
        default:
            return byte < 0x20 || byte >= 0x7F;
    }
}

bool IsSlash(char c) {
    return c == '/' || c == '\\';
}

// Where the text after the host begins, as link admission reads the address (every "\" as
// "/"): after the first "://" and the authority, which ends at the next "/". A "\" that ends
// the host stays as written, like the host itself. An address without "://" is all path.
std::size_t TargetStart(std::string_view address) {
    std::size_t separator = address.find(':');
    while (separator != std::string_view::npos &&
           !(separator + 2 < address.size() && IsSlash(address[separator + 1]) &&
             IsSlash(address[separator + 2]))) {
        separator = address.find(':', separator + 1);
    }
    if (separator == std::string_view::npos) return 0;
    const std::size_t end = address.find_first_of("/\\", separator + 3);
    if (end == std::string_view::npos) return address.size();
    return address[end] == '\\' ? end + 1 : end;
}

}  // namespace

std::string RequestAddress(std::string_view address) {
    const std::size_t start = TargetStart(address);
    const std::string_view target = address.substr(start);
    if (std::none_of(target.begin(), target.end(),
                     [](char c) { return CannotStandInTarget(static_cast<unsigned char>(c)); })) {
        return std::string(address);
    }
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string encoded(address.substr(0, start));
    encoded.reserve(address.size() + 16);
    for (const char c : target) {
        const auto byte = static_cast<unsigned char>(c);
        if (!CannotStandInTarget(byte)) {
            encoded += c;
            continue;
        }
        encoded += '%';
        encoded += kHexDigits[byte >> 4];
        encoded += kHexDigits[byte & 0x0F];
    }
    return encoded;
}

}  // namespace tolvane
