#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "analysis/TextHelpers.h"
#include "analysis/lists/FoldedStringIndex.h"

namespace tolvane {

// Compares two texts byte by byte after folding ASCII letters to upper case, so "abc" and "ABC"
// are equal and "!" sorts before the digits: negative, zero or positive. Inline, because every
// step of a look-up calls it; equal 8-byte blocks (long common prefixes of addresses) are
// skipped without folding.
inline int CompareFolded(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    std::size_t i = 0;
    while (i + 8 <= common) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) break;
        i += 8;
    }
    for (; i < common; ++i) {
        unsigned char x = UpperCaseByte(static_cast<unsigned char>(a[i]));
        unsigned char y = UpperCaseByte(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

struct FoldedLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return CompareFolded(a, b) < 0;
    }
};

// A sorted list of texts without duplicates under FoldedLess. The first spelling added is the
// one kept. Insertion and removal take logarithmic time; a hash index over the entries answers
// "is it there?" in constant time, since a crawl asks that of every link it meets.
class SortedStringList {
  public:
    using Container = std::set<std::string, FoldedLess>;
    using const_iterator = Container::const_iterator;

    SortedStringList() = default;
    SortedStringList(const SortedStringList& other);
    SortedStringList& operator=(const SortedStringList& other);
    SortedStringList(SortedStringList&&) noexcept = default;
    SortedStringList& operator=(SortedStringList&&) noexcept = default;

    // Adds the text unless an equal one is present; returns whether it was added.
    bool Add(std::string_view text);
    // Adds the text unless an equal one is present; returns the entry equal to it, which stays
    // where it is until it is removed.
    const std::string* AddAndFind(std::string_view text);
    bool Contains(std::string_view text) const { return index_.Find(text) != nullptr; }
    // Removes the entry equal to the text; returns whether there was one.
    bool Remove(std::string_view text);
    // Removes and returns the first entry; the list must not be empty.
    std::string TakeFirst();
    void Clear();

    std::size_t Count() const { return items_.size(); }
    // The bytes of all entries' texts together.
    std::size_t TextBytes() const { return textBytes_; }
    bool Empty() const { return items_.empty(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const_iterator Erase(const_iterator at);

  private:
    // The index holds the addresses of the set's own strings, which never move.
    void RebuildIndex();

    Container items_;
    FoldedStringIndex index_;
    std::size_t textBytes_ = 0;
};

}  // namespace tolvane
