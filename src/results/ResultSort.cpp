#include "results/ResultSort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "analysis/Ascii.h"

namespace tolvane {

namespace {

constexpr std::array<unsigned char, 256> kFolded = [] {
    std::array<unsigned char, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = UpperCaseByte(static_cast<unsigned char>(byte));
    return table;
}();

unsigned char Folded(char c) {
    return kFolded[static_cast<unsigned char>(c)];
}

struct SortKey {
    std::uint64_t key;
    std::string_view text;
    std::size_t index;
};

bool SameText(std::string_view a, std::string_view b) {
    return a.data() == b.data() && a.size() == b.size();
}

// How far from `from` on the texts of the range agree after folding (the position where the
// first difference or the shortest end lies). The rows of one page hold the very same title and
// location, which need no reading.
std::size_t CommonFoldedPrefix(const SortKey* begin, const SortKey* end, std::size_t from) {
    const std::string_view first = begin->text;
    std::size_t length = first.size();
    for (const SortKey* key = begin + 1; key != end && length > from; ++key) {
        if (SameText(key->text, first)) continue;
        length = std::min(length, key->text.size());
        std::size_t i = from;
        while (i < length && Folded(key->text[i]) == Folded(first[i]))
            ++i;
        length = i;
    }
    return length;
}

// Seven folded bytes from `from` on (zero past the end), then how many of them the text has,
// 8 meaning that it goes on after them. Two keys compare as CompareResultTexts compares those
// seven bytes, a text that ends first coming first; equal keys below 8 mean equal texts.
std::uint64_t FoldedKeyAt(std::string_view text, std::size_t from) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        const std::size_t at = from + i;
        key = (key << 8) | (at < text.size() ? Folded(text[at]) : 0U);
    }
    const std::size_t left = text.size() > from ? text.size() - from : 0;
    return (key << 8) | std::min<std::size_t>(left, 8);
}

// Sorts the keys by their texts, ties in index order: most significant digit first, seven
// bytes a time. Each range of texts that agree so far is keyed at the first position where
// they may differ and sorted; the runs that still agree are done again further on. So a long
// start that many texts share ("http://www.example.com/") is read once per text, not once per
// comparison.
void SortKeys(std::vector<SortKey>& keys) {
    struct Range {
        std::size_t begin;
        std::size_t end;
        std::size_t from;
    };
    std::vector<Range> pending{{0, keys.size(), 0}};
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        SortKey* const begin = keys.data() + range.begin;
        SortKey* const end = keys.data() + range.end;
        const std::size_t from = CommonFoldedPrefix(begin, end, range.from);
        for (SortKey* key = begin; key != end; ++key)
            key->key = FoldedKeyAt(key->text, from);
        std::sort(begin, end, [](const SortKey& a, const SortKey& b) {
            return a.key != b.key ? a.key < b.key : a.index < b.index;
        });
        for (std::size_t i = range.begin; i < range.end;) {
            std::size_t j = i + 1;
            while (j < range.end && keys[j].key == keys[i].key)
                ++j;
            if (j - i > 1 && (keys[i].key & 0xFF) == 8) pending.push_back({i, j, from + 7});
            i = j;
        }
    }
}

// Starts loading a row that will be moved soon; a row spans two cache lines.
void PrefetchRow(const ResultRow& row) {
    __builtin_prefetch(&row);
    __builtin_prefetch(reinterpret_cast<const char*>(&row) + sizeof(ResultRow) - 1);
}

// Moves each row to its place, following the cycles of the permutation with one spare row.
// `from[i]` is the index of the row that belongs at i; it is overwritten. The rows lie all over
// a large vector, so a second walk a few steps ahead along the cycle loads them in advance.
void MoveRowsInto(std::vector<ResultRow>& rows, std::vector<std::size_t>& from) {
    constexpr int kAhead = 8;
    for (std::size_t start = 0; start < rows.size(); ++start) {
        if (from[start] == start) continue;
        std::size_t ahead = from[start];
        for (int step = 0; step < kAhead && ahead != start; ++step) {
            PrefetchRow(rows[ahead]);
            ahead = from[ahead];
        }
        ResultRow spare = std::move(rows[start]);
        std::size_t at = start;
        while (true) {
            if (ahead != start) {
                PrefetchRow(rows[ahead]);
                ahead = from[ahead];
            }
            const std::size_t source = from[at];
            from[at] = at;
            if (source == start) {
                rows[at] = std::move(spare);
                break;
            }
            rows[at] = std::move(rows[source]);
            at = source;
        }
    }
}

}  // namespace

// Bytes that are equal as they are need no folding, so runs of them are skipped eight at a time.
int CompareResultTexts(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < common) {
        if (i + 8 <= common) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x == y) {
                i += 8;
                continue;
            }
        }
        const unsigned char x = Folded(a[i]);
        const unsigned char y = Folded(b[i]);
        if (x != y) return x < y ? -1 : 1;
        ++i;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string_view ResultField(const ResultRow& row, ResultColumn column) {
    switch (column) {
        case ResultColumn::Email:
            return row.email;
        case ResultColumn::PageTitle:
            return row.pageTitle;
        case ResultColumn::PageLocation:
            return row.pageLocation;
        case ResultColumn::EmailCaption:
            return row.emailCaption;
        case ResultColumn::DomainStatus:
            return row.domainStatus;
    }
    return {};
}

std::vector<std::size_t> SortResultRows(std::vector<ResultRow>& rows, ResultColumn column) {
    if (rows.size() < 2) return std::vector<std::size_t>(rows.size(), 0);
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keys.push_back({0, ResultField(rows[i], column), i});
    SortKeys(keys);

    std::vector<std::size_t> from;
    from.reserve(keys.size());
    for (const SortKey& key : keys)
        from.push_back(key.index);
    std::vector<std::size_t> order = from;
    MoveRowsInto(rows, from);
    return order;
}

}  // namespace tolvane
