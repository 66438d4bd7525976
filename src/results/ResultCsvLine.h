#pragma once

#include <string>

#include "analysis/ResultRow.h"

namespace tolvane {

// The row as one line of the results file: E-mail, Page Title, Page Location, E-mail caption and
// an empty fifth field, comma separated, followed by CR LF. A field holding a space, a control
// byte, a double quote or a comma is quoted, with its double quotes doubled.
std::string ResultCsvLine(const ResultRow& row);

// Appends the line to `out` without building a temporary string.
void AppendResultCsvLine(const ResultRow& row, std::string& out);

}  // namespace tolvane
