#include "analysis/lists/BuiltinLists.h"

#include <span>

#include "data/BuiltinTables.h"

namespace tolvane {

namespace {

SortedStringList MakeList(std::span<const std::string_view> entries) {
    SortedStringList list;
    for (std::string_view entry : entries)
        list.Add(entry);
    return list;
}

}  // namespace

SortedStringList MakeTldList() {
    return MakeList(data::TldLabels);
}

SortedStringList MakeBinaryExtensions() {
    return MakeList(data::BinaryExtensionNames);
}

bool HasKnownTld(const SortedStringList& tldList, std::string_view address) {
    std::size_t dot = address.rfind('.');
    if (dot == std::string_view::npos) return false;
    return tldList.Contains(address.substr(dot + 1));
}

}  // namespace tolvane
