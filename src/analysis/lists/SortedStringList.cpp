#include "analysis/lists/SortedStringList.h"

#include <cassert>

namespace tolvane {

SortedStringList::SortedStringList(const SortedStringList& other) : items_(other.items_) {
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
    index_.Clear();
    for (const std::string& item : items_)
        index_.Insert(&item);
}

bool SortedStringList::Add(std::string_view text) {
    if (Contains(text)) return false;
    auto inserted = items_.emplace(text);
    index_.Insert(&*inserted.first);
    return true;
}

bool SortedStringList::Remove(std::string_view text) {
    const std::string* item = index_.Find(text);
    if (item == nullptr) return false;
    index_.Erase(item);
    items_.erase(items_.find(*item));
    return true;
}

SortedStringList::const_iterator SortedStringList::Erase(const_iterator at) {
    index_.Erase(&*at);
    return items_.erase(at);
}

std::string SortedStringList::TakeFirst() {
    assert(!items_.empty());
    index_.Erase(&*items_.begin());
    auto node = items_.extract(items_.begin());
    return std::move(node.value());
}

void SortedStringList::Clear() {
    index_.Clear();
    items_.clear();
}

}  // namespace tolvane
