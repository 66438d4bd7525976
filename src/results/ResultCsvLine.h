#pragma once

#include <string>
#include <string_view>

#include "analysis/ResultRow.h"

namespace tolvane {

class ResultList;

// The row as one line of the results file: E-mail, Page Title, Page Location, E-mail caption and
// an empty fifth field, comma separated, followed by CR LF. A field holding a space, a control
// byte, a double quote or a comma is quoted, with its double quotes doubled. A title or caption
// that begins with "=", "+", "-", "@", a tab or a CR gets a leading "'", so that a spreadsheet
// shows it as text instead of running it as a formula; addresses and locations stay as found.
std::string ResultCsvLine(const ResultRow& row);

// Appends the line to `out` without building a temporary string.
void AppendResultCsvLine(const ResultRow& row, std::string& out);

// Whether a spreadsheet would read the text as a formula (its first byte is "=", "+", "-",
// "@", a tab or a CR).
bool StartsLikeFormula(std::string_view text);

// The results CSV line of every row, in the list's current order; nothing for an empty list.
std::string CsvLines(const ResultList& results);

}  // namespace tolvane
