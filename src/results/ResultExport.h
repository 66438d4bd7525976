#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "analysis/ResultRow.h"
#include "results/WriteResultsFile.h"

namespace tolvane {

class ResultList;

// The four ways the "Save" menu writes the results list to a file. Every line of every format
// ends with CR LF; rows come in the list's current order.
enum class ResultExport {
    EmailsLineByLine,      // the E-mail field of each row, one per line
    EmailsCommaSeparated,  // the E-mail fields on one line, separated by commas alone
    ExcelCsv,              // the results CSV line of each row (ResultCsvLine)
    LineByLine             // one row per line: the four fields separated by tabs
};

// Appends one row as its line of an export that writes a line per row (every format but
// EmailsCommaSeparated, whose one line holds all rows; for it nothing is appended), exactly as
// ResultExportText writes it, CR LF included. Lets a row be written the moment it is found.
void AppendResultExportLine(const ResultRow& row, ResultExport format, std::string& out);

// The whole content of the export file. In LineByLine a tab, CR or LF inside a field becomes a
// space, so that every row keeps one line of four fields. An empty list gives an empty text.
std::string ResultExportText(const ResultList& results, ResultExport format);

// Writes the export to the file through WriteResultsFile; once it is written, the rows count as
// saved. On failure the old file and ResultsSaved stay as they were.
FileWriteResult ExportResults(ResultList& results, ResultExport format,
                              const std::filesystem::path& file);

}  // namespace tolvane
