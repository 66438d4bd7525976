#include "analysis/email/MailDomainName.h"

#include "analysis/Ascii.h"

namespace tolvane {

namespace {

// RFC 1035 §2.3.4: 63 bytes a label, 255 bytes the whole name on the wire, which leaves 253
// for its text without the trailing dot.
constexpr std::size_t kLongestLabel = 63;
constexpr std::size_t kLongestName = 253;

bool IsNameByte(char c) {
    return IsAsciiAlphanumeric(c) || c == '-' || c == '_';
}

}  // namespace

std::optional<std::string> CanonicalMailDomain(std::string_view domain) {
    if (domain.ends_with('.')) domain.remove_suffix(1);
    if (domain.empty() || domain.size() > kLongestName) return std::nullopt;
    std::string name;
    name.reserve(domain.size());
    std::size_t labelLength = 0;
    for (const char c : domain) {
        if (c == '.') {
            if (labelLength == 0) return std::nullopt;
            labelLength = 0;
        } else if (!IsNameByte(c) || ++labelLength > kLongestLabel) {
            return std::nullopt;
        }
        name += ToAsciiLower(c);
    }
    if (labelLength == 0) return std::nullopt;
    return name;
}

}  // namespace tolvane
