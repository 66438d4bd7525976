#include "analysis/html/SplitAddressAttributes.h"

#include <string_view>

#include "analysis/Ascii.h"
#include "analysis/email/EmailPattern.h"
#include "analysis/lists/PublicSuffixList.h"

namespace tolvane::html {

namespace {

constexpr std::string_view kDataPrefix = "data-";

// The names that the scripts of such pages give the parts, after "data-".
constexpr std::string_view kUserNames[] = {"user",    "username", "name",      "local",
                                           "mailbox", "account",  "mail-user", "email-user"};
constexpr std::string_view kDomainNames[] = {"domain", "host", "mail-domain", "email-domain"};
constexpr std::string_view kTopLevelNames[] = {"tld", "ext", "suffix"};

template <std::size_t N>
bool IsOneOf(std::string_view name, const std::string_view (&names)[N]) {
    for (const std::string_view candidate : names) {
        if (name == candidate) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> SplitAddressOf(const StartTag& tag) {
    std::optional<std::string_view> user;
    std::optional<std::string_view> domain;
    std::optional<std::string_view> topLevel;
    for (const Attribute& attribute : tag.attributes) {
        if (!attribute.name.starts_with(kDataPrefix)) continue;
        const std::string_view name = std::string_view(attribute.name).substr(kDataPrefix.size());
        const std::string_view value = TrimAsciiWhitespace(attribute.value);
        if (!user && IsOneOf(name, kUserNames)) {
            user = value;
        } else if (!domain && IsOneOf(name, kDomainNames)) {
            domain = value;
        } else if (!topLevel && IsOneOf(name, kTopLevelNames)) {
            topLevel = value;
        }
    }
    if (!user || !domain || user->empty() || domain->empty()) return std::nullopt;
    std::string address(*user);
    address += '@';
    address.append(*domain);
    if (domain->find('.') == std::string_view::npos && topLevel && !topLevel->empty()) {
        if (!topLevel->starts_with('.')) address += '.';
        address.append(*topLevel);
    }
    const std::size_t lastDot = address.rfind('.');
    if (lastDot == std::string::npos || lastDot < address.find('@')) return std::nullopt;
    if (!EmailPattern::MatchesWhole(address)) return std::nullopt;
    if (!IsPublicTopLevelDomain(std::string_view(address).substr(lastDot + 1))) return std::nullopt;
    return address;
}

}  // namespace tolvane::html
