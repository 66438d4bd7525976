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

// The first byte in [p, end) equal to a, b, c or d, or end.
inline const char* FindAnyOf4(const char* p, const char* end, char a, char b, char c, char d) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    const __m128i vd = _mm_set1_epi8(d);
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, va), _mm_cmpeq_epi8(block, vb)),
                         _mm_or_si128(_mm_cmpeq_epi8(block, vc), _mm_cmpeq_epi8(block, vd)));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && *p != a && *p != b && *p != c && *p != d)
        ++p;
    return p;
}

// The first place in [p, end - 1) where the two lower-case ASCII letters `first` and `second`
// follow each other in either letter case, or end; 16 places at a step where SSE2 exists.
inline const char* FindFoldedPair(const char* p, const char* end, char first, char second) {
#if defined(__SSE2__)
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i vFirst = _mm_set1_epi8(first);
    const __m128i vSecond = _mm_set1_epi8(second);
    while (end - p >= 17) {
        const __m128i here =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), caseBit);
        const __m128i next =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), caseBit);
        const int mask = _mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(here, vFirst), _mm_cmpeq_epi8(next, vSecond)));
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; end - p >= 2; ++p) {
        if ((*p | 0x20) == first && (p[1] | 0x20) == second) return p;
    }
    return end;
}

// Where "dot" or "d0t" first stands in [p, end), in any letter case, or end.
inline const char* FindDotWord(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i vD = _mm_set1_epi8('d');
    const __m128i vO = _mm_set1_epi8('o');
    const __m128i vZero = _mm_set1_epi8('0');
    const __m128i vT = _mm_set1_epi8('t');
    while (end - p >= 18) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
        const __m128i d = _mm_cmpeq_epi8(_mm_or_si128(first, caseBit), vD);
        const __m128i o = _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(second, caseBit), vO),
                                       _mm_cmpeq_epi8(second, vZero));
        const __m128i t = _mm_cmpeq_epi8(_mm_or_si128(third, caseBit), vT);
        const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(d, o), t));
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; end - p >= 3; ++p) {
        if ((*p | 0x20) == 'd' && ((p[1] | 0x20) == 'o' || p[1] == '0') && (p[2] | 0x20) == 't')
            return p;
    }
    return end;
}

inline const char* FindAnyOf2(const char* p, const char* end, char a, char b) {
    return FindAnyOf3(p, end, a, b, b);
}

}  // namespace tolvane::html
