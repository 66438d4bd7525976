#include "app/ResultOutput.h"

#include <string_view>

namespace tolvane::cli {

ResultOutput::ResultOutput(std::FILE* stream, OutputFormat format, std::string outputFile,
                           RowFlush flush, RowDisplay display, const ResultList* searchResults)
    : stream_(stream),
      format_(format),
      outputFile_(std::move(outputFile)),
      display_(display),
      searchResults_(searchResults) {
    if (outputFile_.empty() && format_ != OutputFormat::Comma)
        printer_ = std::make_unique<RowPrinter>(stream_, format_, flush, display_);
}

bool ResultOutput::KeepsOwnRows() const {
    return printer_ == nullptr && searchResults_ == nullptr;
}

void ResultOutput::AddResultRow(ResultRow row) {
    if (printer_ != nullptr) {
        printer_->AddResultRow(std::move(row));
    } else if (KeepsOwnRows()) {
        ownRows_.AddResultRow(std::move(row));
    }
}

bool ResultOutput::Flush() {
    return printer_ == nullptr || printer_->Flush();
}

std::optional<std::string> ResultOutput::Finish() {
    if (printer_ != nullptr) {
        if (!printer_->Flush()) return "cannot write the results";
        return std::nullopt;
    }
    const ResultList& rows = searchResults_ != nullptr ? *searchResults_ : ownRows_;
    if (!outputFile_.empty()) {
        // ExportResults would mark the rows saved; nothing here reads that mark.
        const FileWriteResult written =
            WriteResultsFile(outputFile_, FormattedResults(rows, format_));
        if (!written.written) return written.error;
        return std::nullopt;
    }
    std::string text = FormattedResults(rows, format_);
    if (text.ends_with("\r\n")) {
        // The one line of the comma separated form, ended with LF as a stream's lines are.
        text.resize(text.size() - 2);
        if (display_ == RowDisplay::Terminal) text = ReplaceControlsForTerminal(text);
        text += '\n';
    }
    if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size() ||
        std::fflush(stream_) != 0) {
        return "cannot write the results";
    }
    return std::nullopt;
}

}  // namespace tolvane::cli
