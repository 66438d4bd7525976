#include "analysis/links/CaseKeyedAddress.h"

#include "analysis/Ascii.h"

namespace tolvane {

namespace {

// DEL never stands unescaped in an address worth fetching; one that does is doubled.
constexpr char kMarker = '\x7f';

bool IsHexDigit(char c) {
    return HexDigitValue(c) >= 0;
}

// Where the path (or the query, or the fragment) of an address begins.
std::size_t PathStart(std::string_view address) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) return 0;
    const std::size_t start = address.find_first_of("/?#", scheme + 3);
    return start == std::string_view::npos ? address.size() : start;
}

}  // namespace

std::string CaseKeyedAddress(std::string_view address) {
    const std::size_t pathStart = PathStart(address);
    std::string key(address.substr(0, pathStart));
    key.reserve(address.size() + 8);
    const std::string_view rest = address.substr(pathStart);
    std::size_t escapeDigits = 0;  // hex digits of an escape still to come
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (escapeDigits > 0) {
            // The digits of an escape mean the same in either case (RFC 3986 §6.2.2.1): keyed
            // as upper case, "%7e" and "%7E" are one address.
            --escapeDigits;
            c = ToAsciiUpper(c);
        } else if (c == '%' && i + 2 < rest.size() && IsHexDigit(rest[i + 1]) &&
                   IsHexDigit(rest[i + 2])) {
            escapeDigits = 2;
        }
        if (c >= 'A' && c <= 'Z') {
            key += kMarker;
            key += static_cast<char>(c - 'A' + 'a');
        } else if (c == kMarker) {
            key += kMarker;
            key += kMarker;
        } else {
            key += c;
        }
    }
    return key;
}

std::string AddressOfCaseKey(std::string_view key) {
    std::string address;
    address.reserve(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] != kMarker || i + 1 == key.size()) {
            address += key[i];
            continue;
        }
        const char next = key[++i];
        address += next >= 'a' && next <= 'z' ? static_cast<char>(next - 'a' + 'A') : next;
    }
    return address;
}

}  // namespace tolvane
