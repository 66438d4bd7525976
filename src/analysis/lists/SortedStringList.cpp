#include "analysis/lists/SortedStringList.h"

#include <cassert>

namespace tolvane {

SortedStringList::SortedStringList(const SortedStringList& other)
    : items_(other.items_), textBytes_(other.textBytes_) {
    RebuildIndex();
}

SortedStringList& SortedStringList::operator=(const SortedStringList& other) {
    if (this != &other) {
        items_ = other.items_;
        textBytes_ = other.textBytes_;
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
    AddAndFind(text);
    return true;
}

const std::string* SortedStringList::AddAndFind(std::string_view text) {
    if (const std::string* present = index_.Find(text)) return present;
    auto inserted = items_.emplace(text);
    index_.Insert(&*inserted.first);
    textBytes_ += text.size();
    return &*inserted.first;
}

bool SortedStringList::Remove(std::string_view text) {
    const std::string* item = index_.Find(text);
    if (item == nullptr) return false;
    index_.Erase(item);
    textBytes_ -= item->size();
    items_.erase(items_.find(*item));
    return true;
}

SortedStringList::const_iterator SortedStringList::Erase(const_iterator at) {
    index_.Erase(&*at);
    textBytes_ -= at->size();
    return items_.erase(at);
}

std::string SortedStringList::TakeFirst() {
    assert(!items_.empty());
    index_.Erase(&*items_.begin());
    textBytes_ -= items_.begin()->size();
    auto node = items_.extract(items_.begin());
    return std::move(node.value());
}

void SortedStringList::Clear() {
    index_.Clear();
    items_.clear();
    textBytes_ = 0;
}

}  // namespace tolvane
