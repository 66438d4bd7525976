#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "analysis/Ascii.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Byte classes and the scanning loops of the tokenizer's hot states. The loops live in this
// header so that they inline into the states that run them for every byte of a page.
namespace tolvane::html {

// A set of byte values usable in constant expressions.
class ByteTable {
  public:
    constexpr explicit ByteTable(std::string_view bytes) {
        for (char byte : bytes)
            bits_[static_cast<unsigned char>(byte)] = true;
    }
    constexpr bool operator[](char byte) const { return bits_[static_cast<unsigned char>(byte)]; }

  private:
    std::array<bool, 256> bits_{};
};

constexpr bool IsHtmlWhitespace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == ' ';
}
// Appends [begin, end). The (pointer, count) overload of append takes a much shorter path than
// the iterator overload.
inline void AppendRange(std::string& out, const char* begin, const char* end) {
    out.append(begin, static_cast<std::size_t>(end - begin));
}

// The first byte in [p, end) that is in the table, or end.
inline const char* FindInTable(const char* p, const char* end, const ByteTable& table) {
    while (p < end && !table[*p])
        ++p;
    return p;
}

// The first byte in [p, end) equal to a, b or c, or end; 16 bytes at a step where SSE2 exists.
inline const char* FindAnyOf3(const char* p, const char* end, char a, char b, char c) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, va), _mm_cmpeq_epi8(block, vb)),
                         _mm_cmpeq_epi8(block, vc));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && *p != a && *p != b && *p != c)
        ++p;
    return p;
}

inline const char* FindAnyOf2(const char* p, const char* end, char a, char b) {
    return FindAnyOf3(p, end, a, b, b);
}

}  // namespace tolvane::html
