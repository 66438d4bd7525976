/*
 * Builds the text of each Save format from a ResultList and writes it to a file. ResultExportText
 * appends one line per row through AppendResultExportLine, except for the comma-separated e-mails,
 * which EmailsCommaSeparated joins into one line. ExportResults writes that text and marks the
 * list saved.
 */
#include "results/ResultExport.h"

#include "results/ResultCsvLine.h"
#include "results/ResultList.h"

namespace tolvane {

namespace {

// Keeps a LineByLine row on one line, with tabs marking only the field borders.
void AppendTabField(std::string_view field, std::string& out) {
    for (char c : field)
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

std::string EmailsCommaSeparated(const ResultList& results) {
    std::string text;
    const char* separator = "";
    for (const ResultRow& row : results.Rows()) {
        text += separator;
        text += row.email;
        separator = ",";
    }
    // An empty list gives an empty file, not a bare line end.
    if (results.RowCount() != 0) text += "\r\n";
    return text;
}

}  // namespace

void AppendResultExportLine(const ResultRow& row, ResultExport format, std::string& out) {
    switch (format) {
        case ResultExport::EmailsLineByLine:
            out += row.email;
            out += "\r\n";
            return;
        case ResultExport::EmailsCommaSeparated:
            return;
        case ResultExport::ExcelCsv:
            AppendResultCsvLine(row, out);
            return;
        case ResultExport::LineByLine:
            AppendTabField(row.email, out);
            out += '\t';
            AppendTabField(row.pageTitle, out);
            out += '\t';
            AppendTabField(row.pageLocation, out);
            out += '\t';
            AppendTabField(row.emailCaption, out);
            // The domain status adds a fifth tab-separated field only when the row has one.
            if (!row.domainStatus.empty()) {
                out += '\t';
                AppendTabField(row.domainStatus, out);
            }
            out += "\r\n";
            return;
    }
}

std::string ResultExportText(const ResultList& results, ResultExport format) {
    if (format == ResultExport::EmailsCommaSeparated) return EmailsCommaSeparated(results);
    std::string text;
    for (const ResultRow& row : results.Rows())
        AppendResultExportLine(row, format, text);
    return text;
}

FileWriteResult ExportResults(ResultList& results, ResultExport format,
                              const std::filesystem::path& file) {
    FileWriteResult result = WriteResultsFile(file, ResultExportText(results, format));
    // Only a file actually written marks the rows saved.
    if (result.written) results.SetResultsSaved(true);
    return result;
}

}  // namespace tolvane
