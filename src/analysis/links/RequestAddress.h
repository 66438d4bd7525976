#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// The longest address the HTTP client takes; libcurl refuses longer ones.
inline constexpr std::size_t kLongestRequestAddress = 8'000'000;

// The address as a request carries it: exactly as written, except that the bytes after the host
// that cannot stand in a request target (controls, space, '"', '<', '>', '`', '{', '}', '|',
// '\', '^' and every byte from 0x80) are percent-encoded, as browsers send them. Escapes that
// are written already, and a lone '%', stay as they are, so that "%26" never becomes a second
// query parameter and "%2F" never a new path segment.
std::string RequestAddress(std::string_view address);

}  // namespace tolvane
