#include "analysis/links/UserInformation.h"

#include "analysis/Ascii.h"
#include "analysis/links/QueueEntry.h"

namespace tolvane {

namespace {

constexpr auto npos = std::string_view::npos;

// Where the user information stands: from `start` up to the "@" at `at`.
struct UserInformationSpan {
    std::size_t start = 0;
    std::size_t at = 0;
};

// RFC 3986 §3.1: a letter, then letters, digits, "+", "-" and ".".
bool IsScheme(std::string_view text) {
    if (text.empty() || !IsAsciiAlpha(text.front())) return false;
    for (const char c : text) {
        if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

std::optional<UserInformationSpan> FindUserInformation(std::string_view address) {
    std::size_t start = 0;
    const std::size_t separator = address.find("://");
    if (separator != npos && IsScheme(address.substr(0, separator))) start = separator + 3;
    const std::size_t authorityEnd = address.find_first_of("/\\?#", start);
    const std::string_view authority = address.substr(start, authorityEnd - start);
    const std::size_t at = authority.rfind('@');
    if (at == npos) return std::nullopt;
    return UserInformationSpan{start, start + at};
}

int HexValue(char c) {
    if (IsAsciiDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XX" as its byte; a "%" that starts no escape stays as it is.
std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace

std::optional<UserInformation> UserInformationOf(std::string_view address) {
    const std::optional<UserInformationSpan> span = FindUserInformation(address);
    if (!span) return std::nullopt;
    const std::string_view text = address.substr(span->start, span->at - span->start);
    const std::size_t colon = text.find(':');
    UserInformation information;
    information.user = PercentDecoded(text.substr(0, colon));
    if (colon != npos) information.password = PercentDecoded(text.substr(colon + 1));
    return information;
}

std::string WithoutUserInformation(std::string_view address) {
    const std::optional<UserInformationSpan> span = FindUserInformation(address);
    if (!span) return std::string(address);
    return std::string(address.substr(0, span->start)) + std::string(address.substr(span->at + 1));
}

std::string WithoutPassword(std::string_view address) {
    const std::optional<UserInformationSpan> span = FindUserInformation(address);
    if (!span) return std::string(address);
    const std::string_view text = address.substr(span->start, span->at - span->start);
    const std::size_t colon = text.find(':');
    if (colon == npos) return std::string(address);
    return std::string(address.substr(0, span->start + colon)) +
           std::string(address.substr(span->at));
}

std::string EntryWithoutPassword(std::string_view entry) {
    const std::string_view address = EntryAddress(entry);
    if (address.find('@') == npos) return std::string(entry);
    return std::string(entry.substr(0, entry.size() - address.size())) + WithoutPassword(address);
}

}  // namespace tolvane
