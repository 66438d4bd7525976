#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The tables behind character references: named references and the numeric replacements.
namespace tolvane::html {

struct NamedReferenceMatch {
    // Bytes of the longest reference name the text begins with (its ";" included); 0 for none.
    std::size_t length = 0;
    // The UTF-8 text it stands for; static storage.
    std::string_view replacement;
    // The whole text is a proper prefix of a longer name, so more input could match longer.
    bool textIsPrefix = false;
};

// The longest named character reference at the start of text (the text after "&").
NamedReferenceMatch MatchNamedReference(std::string_view text);

// The code point a numeric character reference to `code` stands for (13.2.5.80 Numeric
// character reference end state): U+FFFD for zero, surrogates and codes above U+10FFFF, the
// windows-1252 character for most of 0x80-0x9F, else the code itself.
char32_t NumericReferenceCodePoint(std::uint32_t code);

// Writes the UTF-8 form of a code point below 0x110000 (surrogates too) into out; returns its
// length in bytes.
std::size_t EncodeUtf8(char32_t codePoint, char* out);

}  // namespace tolvane::html
