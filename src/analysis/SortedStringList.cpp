/*
 * Keeps a FoldedLess-ordered std::set of strings and, beside it, an index of pointers to the set's
 * strings hashed with FoldedHash. Every change updates both. Set nodes stay in place while other
 * entries come and go, so each pointer stays valid until its own entry is erased.
 */
#include "analysis/SortedStringList.h"

#include <cassert>

#include "analysis/FoldedStringSet.h"

namespace tolvane {

std::size_t SortedStringList::IndexHash::operator()(std::string_view text) const {
    return static_cast<std::size_t>(FoldedHash(text));
}

SortedStringList::SortedStringList(const SortedStringList& other) : items_(other.items_) {
    // Copied pointers would point into the other list's nodes, so the index is rebuilt over this
    // list's own strings.
    RebuildIndex();
}

SortedStringList& SortedStringList::operator=(const SortedStringList& other) {
    if (this != &other) {
        items_ = other.items_;
        RebuildIndex();
    }
    return *this;
}

void SortedStringList::RebuildIndex() {
    index_.clear();
    index_.reserve(items_.size());
    for (const std::string& item : items_)
        index_.insert(&item);
}

bool SortedStringList::Add(std::string_view text) {
    if (Contains(text)) return false;
    auto inserted = items_.emplace(text);
    index_.insert(&*inserted.first);
    return true;
}

bool SortedStringList::Remove(std::string_view text) {
    auto found = index_.find(text);
    if (found == index_.end()) return false;
    const std::string* item = *found;
    index_.erase(found);
    // The string is read through the pointer before its node is freed. The index entry goes first,
    // so the index never holds a freed pointer.
    items_.erase(items_.find(*item));
    return true;
}

SortedStringList::const_iterator SortedStringList::Erase(const_iterator at) {
    index_.erase(&*at);
    return items_.erase(at);
}

std::string SortedStringList::TakeFirst() {
    assert(!items_.empty());
    index_.erase(&*items_.begin());
    // extract hands over the node so that the string is moved out instead of copied.
    auto node = items_.extract(items_.begin());
    return std::move(node.value());
}

void SortedStringList::Clear() {
    index_.clear();
    items_.clear();
}

}  // namespace tolvane
