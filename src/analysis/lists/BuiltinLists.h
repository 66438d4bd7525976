#pragma once

#include <string_view>

#include "analysis/lists/SortedStringList.h"

namespace tolvane {

// The known top-level labels, loaded once from the built-in table.
SortedStringList MakeTldList();
// The file extensions whose links are never fetched, loaded once from the built-in table.
SortedStringList MakeBinaryExtensions();

// Whether the text after the address's last "." is a label of the list, compared whole.
bool HasKnownTld(const SortedStringList& tldList, std::string_view address);

}  // namespace tolvane
