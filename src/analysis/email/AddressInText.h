#pragma once

#include <optional>
#include <string_view>

#include "analysis/email/EmailPattern.h"

namespace tolvane {

// A match of the expression read as an address of running text, or nothing when it is the
// remains of something else. A percent escape ("%20", "%2B") glued to its front belongs to the
// escape, not to the user part, and is cut off; a match glued to a letter outside ASCII
// ("jürgen@..." read as "rgen@...") is the tail of a longer user part and is no address.
// `before` holds the bytes that stand before `text` (up to four are looked at) when the text is
// read in pieces; the match's offsets are into `text`.
std::optional<EmailMatch> AddressInText(std::string_view before, std::string_view text,
                                        EmailMatch match);

// Calls onMatch(EmailMatch) for every address of `text` as AddressInText reads it.
template <typename OnMatch>
void ForEachAddressInText(std::string_view before, std::string_view text, OnMatch&& onMatch) {
    EmailPattern::ForEach(text, [&](EmailMatch match) {
        if (auto address = AddressInText(before, text, match)) onMatch(*address);
    });
}

}  // namespace tolvane
