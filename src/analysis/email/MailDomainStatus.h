#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvane {

// Whether the domain of an address can receive mail, by the rules of RFC 5321 §5.1 (an MX
// set, else the implicit MX of the host's own addresses) and RFC 7505 (the null MX).
enum class MailDomainStatus : std::uint8_t {
    Mx,        // MX records (after CNAMEs) naming a mail host
    Implicit,  // no MX, but an A or AAAA record: mail goes to the host itself
    NullMx,    // the null MX ("0 ."): the domain says it accepts no mail
    NoMail,    // the name exists with neither MX nor A/AAAA
    NoDomain,  // the name does not exist (NXDOMAIN), or cannot be a name in the DNS
    Unknown,   // no verdict: a server failure, a refusal or no answer in time
};

// "mx", "implicit", "null-mx", "no-mail", "no-domain", "unknown": the word the command line
// prints and a results file holds.
std::string_view MailDomainStatusName(MailDomainStatus status);

// The status a word of MailDomainStatusName stands for; nothing for any other text.
std::optional<MailDomainStatus> ParseMailDomainStatus(std::string_view name);

}  // namespace tolvane
