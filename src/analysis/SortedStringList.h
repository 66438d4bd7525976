#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace tolvane {

// Orders texts byte by byte after folding ASCII letters to upper case, so "abc" and "ABC" are
// equal and "!" sorts before the digits.
struct FoldedLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// Compares two texts as FoldedLess orders them: negative, zero or positive.
int CompareFolded(std::string_view a, std::string_view b);

// A sorted list of texts without duplicates under FoldedLess. The first spelling added is the
// one kept; look-up, insertion and removal take logarithmic time, so it serves queues of
// millions of addresses.
class SortedStringList {
  public:
    using Container = std::set<std::string, FoldedLess>;
    using const_iterator = Container::const_iterator;

    // Adds the text unless an equal one is present; returns whether it was added.
    bool Add(std::string_view text);
    bool Contains(std::string_view text) const { return items_.find(text) != items_.end(); }
    // Removes the entry equal to the text; returns whether there was one.
    bool Remove(std::string_view text);
    // Removes and returns the first entry; the list must not be empty.
    std::string TakeFirst();
    void Clear() { items_.clear(); }

    std::size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const_iterator Erase(const_iterator at) { return items_.erase(at); }

  private:
    Container items_;
};

}  // namespace tolvane
