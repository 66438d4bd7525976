#include "analysis/html/CharacterReferences.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "analysis/Ascii.h"

namespace tolvane::html {

namespace {

struct NamedReference {
    std::string_view name;
    std::string_view replacement;
};

#include "data/named-character-references.inc"

constexpr std::span<const NamedReference> kAll{kNamedReferences};

// The rows [begin, end) whose names start with one byte, so a match skips the first search.
struct RowRange {
    std::uint16_t begin = 0;
    std::uint16_t end = 0;
};

constexpr std::array<RowRange, 128> MakeFirstByteIndex() {
    std::array<RowRange, 128> index{};
    for (std::size_t row = 0; row < kAll.size(); ++row) {
        auto first = static_cast<unsigned char>(kAll[row].name[0]);
        if (index[first].begin == index[first].end)
            index[first].begin = static_cast<std::uint16_t>(row);
        index[first].end = static_cast<std::uint16_t>(row + 1);
    }
    return index;
}

constexpr std::array<RowRange, 128> kFirstByteIndex = MakeFirstByteIndex();

constexpr bool IsSortedByBytes() {
    for (std::size_t row = 1; row < kAll.size(); ++row)
        if (!(kAll[row - 1].name < kAll[row].name)) return false;
    return true;
}
static_assert(IsSortedByBytes(), "the generated table must be sorted by name bytes");

// The row of [lo, hi) whose name is exactly `name`, or null; one binary search.
const NamedReference* FindExact(const NamedReference* lo, const NamedReference* hi,
                                std::string_view name) {
    const NamedReference* row = std::lower_bound(
        lo, hi, name, [](const NamedReference& r, std::string_view key) { return r.name < key; });
    return (row != hi && row->name == name) ? row : nullptr;
}

}  // namespace

NamedReferenceMatch MatchNamedReference(std::string_view text) {
    NamedReferenceMatch match;
    if (text.empty()) {
        match.textIsPrefix = true;
        return match;
    }
    auto first = static_cast<unsigned char>(text[0]);
    if (first >= 128) return match;
    const NamedReference* lo = kAll.data() + kFirstByteIndex[first].begin;
    const NamedReference* hi = kAll.data() + kFirstByteIndex[first].end;
    // Most references are written in full, "&name;". As ";" only ends a name, such a name from
    // the table is the longest match and no longer one can follow.
    std::size_t run = 0;
    while (run < text.size() && IsAsciiAlphanumeric(text[run]))
        ++run;
    if (run < text.size() && text[run] == ';') {
        if (const NamedReference* row = FindExact(lo, hi, text.substr(0, run + 1))) {
            match.length = run + 1;
            match.replacement = row->replacement;
            return match;
        }
    }
    // The rows in [lo, hi) share the first k bytes of text; among them a name of exactly k
    // bytes sorts first, and the others are ordered by their byte at k.
    for (std::size_t k = 1;; ++k) {
        if (lo == hi) return match;
        if (lo->name.size() == k) {
            match.length = k;
            match.replacement = lo->replacement;
        }
        if (k == text.size()) break;
        const auto byte = static_cast<unsigned char>(text[k]);
        lo = std::partition_point(lo, hi, [&](const NamedReference& row) {
            return row.name.size() <= k || static_cast<unsigned char>(row.name[k]) < byte;
        });
        hi = std::partition_point(lo, hi, [&](const NamedReference& row) {
            return static_cast<unsigned char>(row.name[k]) == byte;
        });
    }
    const std::ptrdiff_t exact = lo->name.size() == text.size() ? 1 : 0;
    match.textIsPrefix = (hi - lo) > exact;
    return match;
}

char32_t NumericReferenceCodePoint(std::uint32_t code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0xFFFD;
    if (code >= 0x80 && code <= 0x9F && kC1Replacements[code - 0x80] != 0)
        return kC1Replacements[code - 0x80];
    return code;
}

std::size_t EncodeUtf8(char32_t codePoint, char* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

}  // namespace tolvane::html
