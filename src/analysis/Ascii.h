#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Byte helpers for ASCII text. The text is UTF-8, so no byte outside ASCII is a letter, a digit
// or white space; every comparison that ignores letter case folds the ASCII letters only.
namespace tolvane {

// U+FFFD in UTF-8: what decoding and tokenizing put in place of a byte or code they refuse.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

constexpr bool IsAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool IsAsciiLower(char c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool IsAsciiAlpha(char c) {
    return IsAsciiUpper(c) || IsAsciiLower(c);
}
constexpr bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsAsciiAlphanumeric(char c) {
    return IsAsciiAlpha(c) || IsAsciiDigit(c);
}
// Tab, line feed, form feed, carriage return and space.
constexpr bool IsAsciiWhitespace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}
// 0 to 15 for a hexadecimal digit of either case, -1 for any other byte.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
constexpr char ToAsciiLower(char c) {
    return IsAsciiUpper(c) ? static_cast<char>(c + ('a' - 'A')) : c;
}
constexpr char ToAsciiUpper(char c) {
    return IsAsciiLower(c) ? static_cast<char>(c - ('a' - 'A')) : c;
}
constexpr unsigned char UpperCaseByte(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b,
                              [](char x, char y) { return ToAsciiLower(x) == ToAsciiLower(y); });
}

inline std::string AsciiLowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = ToAsciiLower(c);
    return lower;
}

// The text without leading and trailing tabs, line feeds, form feeds, carriage returns and spaces.
constexpr std::string_view TrimAsciiWhitespace(std::string_view text) {
    while (!text.empty() && IsAsciiWhitespace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsAsciiWhitespace(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace tolvane
