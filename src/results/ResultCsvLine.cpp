#include "results/ResultCsvLine.h"

#include <algorithm>

namespace tolvane {

namespace {

bool NeedsQuotes(const std::string& field) {
    return std::any_of(field.begin(), field.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return (byte >= 1 && byte <= 32) || c == '"' || c == ',';
    });
}

void AppendField(const std::string& field, std::string& out) {
    if (!NeedsQuotes(field)) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

void AppendResultCsvLine(const ResultRow& row, std::string& out) {
    for (const std::string* field :
         {&row.email, &row.pageTitle.str(), &row.pageLocation.str(), &row.emailCaption}) {
        AppendField(*field, out);
        out += ',';
    }
    out += "\r\n";
}

std::string ResultCsvLine(const ResultRow& row) {
    std::string line;
    AppendResultCsvLine(row, line);
    return line;
}

}  // namespace tolvane
