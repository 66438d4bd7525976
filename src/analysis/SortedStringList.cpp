#include "analysis/SortedStringList.h"

#include <algorithm>
#include <cassert>

#include "analysis/StrMan.h"

namespace tolvane {

int CompareFolded(std::string_view a, std::string_view b) {
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char x = UpperCaseByte(static_cast<unsigned char>(a[i]));
        unsigned char y = UpperCaseByte(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool FoldedLess::operator()(std::string_view a, std::string_view b) const {
    return CompareFolded(a, b) < 0;
}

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
