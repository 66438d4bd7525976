/*
 * Byte-level text helpers: search with 1-based positions and optional ASCII case folding,
 * splitting, replacing, trimming, and hex and percent decoding. Case folding changes ASCII letters
 * only. Control-or-space means any byte from 0 to 32, so bytes of UTF-8 sequences pass through
 * unchanged.
 */
#include "analysis/TextHelpers.h"

#include <algorithm>

namespace tolvane {

ByteSet::ByteSet(std::string_view bytes) {
    for (char c : bytes)
        bits_.set(static_cast<unsigned char>(c));
}

namespace {

bool IsControlOrSpace(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// 0-based offset of the first occurrence at or after `from`, or npos.
std::size_t FindFrom(std::string_view needle, std::string_view haystack, std::size_t from,
                     bool ignoreCase) {
    if (!ignoreCase) return haystack.find(needle, from);
    // Without the size test, last = haystack.size() - needle.size() would wrap around. An empty
    // needle is never found on this path.
    if (needle.empty() || needle.size() > haystack.size()) return std::string_view::npos;
    const unsigned char first = UpperCaseByte(static_cast<unsigned char>(needle[0]));
    const std::size_t last = haystack.size() - needle.size();
    for (std::size_t i = from; i <= last; ++i) {
        if (UpperCaseByte(static_cast<unsigned char>(haystack[i])) != first) continue;
        std::size_t k = 1;
        while (k < needle.size() && UpperCaseByte(static_cast<unsigned char>(haystack[i + k])) ==
                                        UpperCaseByte(static_cast<unsigned char>(needle[k]))) {
            ++k;
        }
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

}  // namespace

// Returns the 1-based position of the first occurrence at or after start, or 0 for none or an
// empty substring; a start below 1 counts as 1. PosFrom("b", "abcb", 3) is 4.
std::size_t PosFrom(std::string_view substring, std::string_view text, std::ptrdiff_t start,
                    bool ignoreCase) {
    if (substring.empty()) return 0;
    if (start < 1) start = 1;
    if (text.size() < static_cast<std::size_t>(start)) return 0;
    std::size_t found = FindFrom(substring, text, static_cast<std::size_t>(start - 1), ignoreCase);
    return found == std::string_view::npos ? 0 : found + 1;
}

std::string TextBefore(std::string_view delimiter, std::string_view text) {
    std::size_t at = text.find(delimiter);
    // An empty delimiter is found at 0 and gives ""; a missing delimiter gives the whole text.
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

// 1-based: CopyFrom("abc", 2) is "bc". An index of 0 counts as 1, and one past the end gives "".
std::string CopyFrom(std::string_view text, std::size_t index) {
    if (index < 1) index = 1;
    if (index > text.size()) return {};
    return std::string(text.substr(index - 1));
}

// Appends without clearing the list and skips runs of separators, so no word is empty: "a,,b,"
// split on ',' adds "a" and "b".
void SplitWords(std::string_view text, const ByteSet& separators, std::vector<std::string>& list) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && separators.Contains(static_cast<unsigned char>(text[i])))
            ++i;
        std::size_t wordStart = i;
        while (i < text.size() && !separators.Contains(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > wordStart) list.emplace_back(text.substr(wordStart, i - wordStart));
    }
}

std::string ReplaceAll(std::string_view search, std::string_view replacement, std::string_view text,
                       bool ignoreCase) {
    // An empty search would match at every offset without moving on, so the text is returned
    // unchanged.
    if (search.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (;;) {
        std::size_t at = FindFrom(search, text, from, ignoreCase);
        if (at == std::string_view::npos) break;
        result.append(text.substr(from, at - from));
        result.append(replacement);
        // Searching resumes after each match, so matches never overlap and inserted text is never
        // searched again: replacing "aa" with "b" in "aaa" gives "ba".
        from = at + search.size();
    }
    result.append(text.substr(from));
    return result;
}

std::string ReplaceChar(char byte, char replacement, std::string_view text) {
    std::string result(text);
    std::replace(result.begin(), result.end(), byte, replacement);
    return result;
}

std::string_view TrimControlAndSpace(std::string_view text) {
    while (!text.empty() && IsControlOrSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsControlOrSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// " a \t\n b " gives "a b": the ends are trimmed and each inner run of bytes 0 to 32 becomes one
// space.
std::string CompactSpaces(std::string_view text, bool upperCase) {
    text = TrimControlAndSpace(text);
    std::string result;
    result.reserve(text.size());
    bool inRun = false;
    for (char c : text) {
        if (IsControlOrSpace(c)) {
            inRun = true;
            continue;
        }
        if (inRun) result.push_back(' ');
        inRun = false;
        result.push_back(upperCase ? static_cast<char>(UpperCaseByte(static_cast<unsigned char>(c)))
                                   : c);
    }
    return result;
}

// Reads at most count bytes: it skips leading spaces, then takes hex digits up to the first other
// byte. HexValue("1F", 2) is 31, and a text starting with another byte gives 0.
unsigned HexValue(std::string_view text, std::size_t count) {
    std::size_t limit = std::min(count, text.size());
    std::size_t i = 0;
    while (i < limit && text[i] == ' ')
        ++i;
    unsigned value = 0;
    for (; i < limit; ++i) {
        int digit = HexDigitValue(text[i]);
        if (digit < 0) break;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

std::string UrlDecode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            result.push_back(text[i++]);
        } else if (text.size() - i >= 3) {
            result.push_back(static_cast<char>(HexValue(text.substr(i + 1, 2), 2) & 0xFF));
            i += 3;
        } else {
            result.append(text.substr(i));
            break;
        }
    }
    return result;
}

bool ContainsIgnoringCase(std::string_view haystack, std::string_view needle) {
    // An empty needle counts as absent.
    return !needle.empty() && FindFrom(needle, haystack, 0, true) != std::string_view::npos;
}

}  // namespace tolvane
