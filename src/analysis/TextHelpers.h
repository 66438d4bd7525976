#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/Ascii.h"

// Byte-string helpers shared by the whole search logic. Positions are 1-based; 0 means
// "not found". Comparisons that ignore letter case fold the ASCII letters only (the text is
// UTF-8, so no other single byte is a letter).
namespace tolvane {

// A set of byte values, e.g. the separators of SplitWords.
class ByteSet {
  public:
    ByteSet() = default;
    explicit ByteSet(std::string_view bytes);
    bool Contains(unsigned char byte) const { return bits_[byte]; }

  private:
    std::bitset<256> bits_;
};

std::size_t PosFrom(std::string_view substring, std::string_view text, std::ptrdiff_t start,
                    bool ignoreCase);
std::string TextBefore(std::string_view delimiter, std::string_view text);
std::string CopyFrom(std::string_view text, std::size_t index);
void SplitWords(std::string_view text, const ByteSet& separators, std::vector<std::string>& list);
std::string ReplaceAll(std::string_view search, std::string_view replacement, std::string_view text,
                       bool ignoreCase);
std::string ReplaceChar(char byte, char replacement, std::string_view text);
std::string CompactSpaces(std::string_view text, bool upperCase);
std::string UrlDecode(std::string_view text);
unsigned HexValue(std::string_view text, std::size_t count);

// The text without leading and trailing bytes of values 0 to 32.
std::string_view TrimControlAndSpace(std::string_view text);
// Whether `needle` occurs in `haystack` when ASCII letter case is ignored; an empty needle never
// does.
bool ContainsIgnoringCase(std::string_view haystack, std::string_view needle);

}  // namespace tolvane
