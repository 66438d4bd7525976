#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

// How much of an outside text (an address, a list line) a message quotes.
inline constexpr std::size_t kLongestQuote = 200;

// Outside text as a message quotes it: whole when it is short, else its first kLongestQuote
// bytes, cut before a UTF-8 sequence that would not fit, followed by "... (N bytes)".
std::string QuotedInMessage(std::string_view text);
// The same for a text of which only the start is at hand.
std::string QuotedInMessage(std::string_view start, std::uint64_t wholeLength);

}  // namespace tolvane
