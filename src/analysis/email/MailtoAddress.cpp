/*
 * Decodes percent escapes before cutting at "?", so an encoded "?" also ends the address. It then
 * trims the rest and accepts it only when the e-mail pattern matches all of it.
 */
#include "analysis/email/MailtoAddress.h"

#include "analysis/TextHelpers.h"
#include "analysis/email/EmailPattern.h"

namespace tolvane {

std::optional<std::string> MailtoAddress(std::string_view afterPrefix) {
    std::string decoded = UrlDecode(afterPrefix);
    std::string_view address = decoded;
    address = TrimControlAndSpace(address.substr(0, address.find('?')));
    if (!EmailPattern::MatchesWhole(address)) return std::nullopt;
    return std::string(address);
}

}  // namespace tolvane
