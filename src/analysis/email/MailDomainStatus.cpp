/*
 * Maps each MailDomainStatus to its word and back. Both directions scan the one table, so a word
 * and its status cannot drift apart.
 */
#include "analysis/email/MailDomainStatus.h"

#include <array>
#include <utility>

namespace tolvane {

namespace {

constexpr std::array<std::pair<MailDomainStatus, std::string_view>, 6> kStatusNames{{
    {MailDomainStatus::Mx, "mx"},
    {MailDomainStatus::Implicit, "implicit"},
    {MailDomainStatus::NullMx, "null-mx"},
    {MailDomainStatus::NoMail, "no-mail"},
    {MailDomainStatus::NoDomain, "no-domain"},
    {MailDomainStatus::Unknown, "unknown"},
}};

}  // namespace

std::string_view MailDomainStatusName(MailDomainStatus status) {
    for (const auto& [value, name] : kStatusNames) {
        if (value == status) return name;
    }
    // Reached only for a value missing from the table.
    return "unknown";
}

std::optional<MailDomainStatus> ParseMailDomainStatus(std::string_view name) {
    for (const auto& [value, word] : kStatusNames) {
        // The match is exact and case-sensitive, so "MX" gives nothing.
        if (word == name) return value;
    }
    return std::nullopt;
}

}  // namespace tolvane
