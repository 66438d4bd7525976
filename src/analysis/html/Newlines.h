#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// CR LF and a lone CR become LF, as an HTML reader reads its input.
namespace tolvane::html {

// Writes the size bytes at `in` to `out` with their newlines normalized; returns how many were
// written. `out` may be `in` itself: it never runs ahead of the reading.
std::size_t CompactNewlines(const char* in, std::size_t size, char* out);

// The text itself when it holds no CR; else its normalized copy, made in `buffer`.
std::string_view NormalizedNewlines(std::string_view text, std::string& buffer);

// Normalizes the text in its own memory.
void NormalizeNewlinesInPlace(std::string& text);

}  // namespace tolvane::html
