#include "analysis/SortedStringList.h"

#include <cassert>

namespace tolvane {

bool SortedStringList::Add(std::string_view text) {
    auto hint = items_.lower_bound(text);
    if (hint != items_.end() && CompareFolded(*hint, text) == 0) return false;
    items_.emplace_hint(hint, text);
    return true;
}

bool SortedStringList::Remove(std::string_view text) {
    auto found = items_.find(text);
    if (found == items_.end()) return false;
    items_.erase(found);
    return true;
}

std::string SortedStringList::TakeFirst() {
    assert(!items_.empty());
    auto node = items_.extract(items_.begin());
    return std::move(node.value());
}

}  // namespace tolvane
