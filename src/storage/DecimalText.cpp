/*
 * Parses a signed decimal integer digit by digit, saturating at the range's end instead of
 * overflowing.
 */
#include "storage/DecimalText.h"

#include <limits>

namespace tolvane {

std::optional<std::int64_t> ParseDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // The test keeps magnitude * 10 + digit in range, and once past the limit the magnitude
        // stays at it. So "-99999999999999999999" gives minus the maximum, not the type's minimum.
        magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace tolvane
