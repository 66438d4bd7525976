#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvane {

// The value of a decimal integer written as an optional sign and at least one digit, nothing
// else. A value beyond the 64-bit range saturates at its end, so "99999999999999999999" is
// still a (very large) number.
std::optional<std::int64_t> ParseDecimal(std::string_view text);

}  // namespace tolvane
