#include "results/ResultExport.h"

#include "results/ResultCsvLine.h"
#include "results/ResultList.h"

namespace tolvane {

namespace {

void AppendTabField(std::string_view field, std::string& out) {
    for (char c : field)
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

std::string EmailsLineByLine(const ResultList& results) {
    std::string text;
    for (const ResultRow& row : results.Rows()) {
        text += row.email;
        text += "\r\n";
    }
    return text;
}

std::string EmailsCommaSeparated(const ResultList& results) {
    std::string text;
    const char* separator = "";
    for (const ResultRow& row : results.Rows()) {
        text += separator;
        text += row.email;
        separator = ",";
    }
    if (results.RowCount() != 0) text += "\r\n";
    return text;
}

std::string RowsLineByLine(const ResultList& results) {
    std::string text;
    for (const ResultRow& row : results.Rows()) {
        AppendTabField(row.email, text);
        text += '\t';
        AppendTabField(row.pageTitle, text);
        text += '\t';
        AppendTabField(row.pageLocation, text);
        text += '\t';
        AppendTabField(row.emailCaption, text);
        text += "\r\n";
    }
    return text;
}

}  // namespace

std::string ResultExportText(const ResultList& results, ResultExport format) {
    switch (format) {
        case ResultExport::EmailsLineByLine:
            return EmailsLineByLine(results);
        case ResultExport::EmailsCommaSeparated:
            return EmailsCommaSeparated(results);
        case ResultExport::ExcelCsv:
            return CsvLines(results);
        case ResultExport::LineByLine:
            return RowsLineByLine(results);
    }
    return {};
}

FileWriteResult ExportResults(ResultList& results, ResultExport format,
                              const std::filesystem::path& file) {
    FileWriteResult result = WriteResultsFile(file, ResultExportText(results, format));
    if (result.written) results.SetResultsSaved(true);
    return result;
}

}  // namespace tolvane
