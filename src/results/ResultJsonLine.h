#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/ResultRow.h"

namespace tolvane {

class ResultList;

// The row as one line of JSON Lines: an object with "email", "title", "location" and "caption",
// in that order, then "domain" when the row has a domain status, followed by LF. Every text is
// written as UTF-8 (a byte that is no part of a well-formed sequence becomes U+FFFD), a double
// quote and a backslash are escaped, and so is every control character (C0, DEL and C1) and
// U+2028 and U+2029, as \uXXXX, so a line holds no byte that could move a terminal's cursor.
void AppendResultJsonLine(const ResultRow& row, std::string& out);
std::string ResultJsonLine(const ResultRow& row);

// The JSON line of every row, in the list's current order; nothing for an empty list.
std::string JsonLines(const ResultList& results);

}  // namespace tolvane
