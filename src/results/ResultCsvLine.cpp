#include "results/ResultCsvLine.h"

#include <algorithm>

#include "results/ResultList.h"

namespace tolvane {

namespace {

bool NeedsQuotes(std::string_view field) {
    return std::any_of(field.begin(), field.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return (byte >= 1 && byte <= 32) || c == '"' || c == ',';
    });
}

// Every cell comes from outside: a page chooses its title, captions and addresses, and a file
// its own name. Opened in a spreadsheet, a cell that starts like a formula would run, so it gets
// an apostrophe before it and is shown as text.
void AppendField(std::string_view field, std::string& out) {
    const bool guarded = StartsLikeFormula(field);
    if (!NeedsQuotes(field)) {
        if (guarded) out += '\'';
        out += field;
        return;
    }
    out += '"';
    if (guarded) out += '\'';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

bool StartsLikeFormula(std::string_view text) {
    if (text.empty()) return false;
    switch (text.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return true;
        default:
            return false;
    }
}

void AppendResultCsvLine(const ResultRow& row, std::string& out) {
    AppendField(row.email, out);
    out += ',';
    AppendField(row.pageTitle, out);
    out += ',';
    AppendField(row.pageLocation, out);
    out += ',';
    AppendField(row.emailCaption, out);
    out += ',';
    // The fifth field stays empty unless the search checked the address's domain.
    AppendField(row.domainStatus, out);
    out += "\r\n";
}

std::string ResultCsvLine(const ResultRow& row) {
    std::string line;
    AppendResultCsvLine(row, line);
    return line;
}

std::string CsvLines(const ResultList& results) {
    std::string lines;
    for (const ResultRow& row : results.Rows())
        AppendResultCsvLine(row, lines);
    return lines;
}

}  // namespace tolvane
