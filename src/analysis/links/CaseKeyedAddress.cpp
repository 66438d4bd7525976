#include "analysis/links/CaseKeyedAddress.h"

namespace tolvane {

namespace {

// DEL never stands unescaped in an address worth fetching; one that does is doubled.
constexpr char kMarker = '\x7f';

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
    for (const char c : address.substr(pathStart)) {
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
