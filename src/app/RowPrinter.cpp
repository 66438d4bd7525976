/*
 * Turns result rows into text for a stream. ExportOf maps a format of the command line to a "Save"
 * menu export, and jsonl maps to none. The printer appends each row's line to a buffer and writes
 * it out after every row, or once 1 MiB has gathered, by the flush mode. On a terminal, control
 * characters in export lines become "?". A failed write is remembered, so every later Flush also
 * reports it.
 */
#include "app/RowPrinter.h"

#include "results/ResultJsonLine.h"

namespace tolvane::cli {

namespace {

// 1 << 20 is 1,048,576 bytes.
constexpr std::size_t kFlushSize = 1 << 20;

bool IsControlByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::optional<ResultExport> ExportOf(OutputFormat format) {
    switch (format) {
        case OutputFormat::Csv:
            return ResultExport::ExcelCsv;
        case OutputFormat::Lines:
            return ResultExport::EmailsLineByLine;
        case OutputFormat::Comma:
            return ResultExport::EmailsCommaSeparated;
        case OutputFormat::Rows:
            return ResultExport::LineByLine;
        case OutputFormat::Jsonl:
            return std::nullopt;
    }
    // Reached only for a value outside the enum.
    return std::nullopt;
}

void AppendFormattedRow(const ResultRow& row, OutputFormat format, std::string& out) {
    const std::optional<ResultExport> exported = ExportOf(format);
    if (exported) {
        AppendResultExportLine(row, *exported, out);
    } else {
        AppendResultJsonLine(row, out);
    }
}

std::string FormattedResults(const ResultList& rows, OutputFormat format) {
    const std::optional<ResultExport> exported = ExportOf(format);
    return exported ? ResultExportText(rows, *exported) : JsonLines(rows);
}

std::string ReplaceControlsForTerminal(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // In UTF-8 a C1 character is 0xC2 followed by 0x80 to 0x9F; both bytes become one "?", so
        // "a\xC2\x85b" shows as "a?b". A 0xC2 at the very end is kept as it is.
        const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c1) {
            shown += '?';
            ++i;
        } else {
            shown += IsControlByte(byte) ? '?' : text[i];
        }
    }
    return shown;
}

void RowPrinter::AddResultRow(ResultRow row) {
    const std::optional<ResultExport> exported = ExportOf(format_);
    if (!exported) {
        AppendResultJsonLine(row, buffer_);
    } else {
        if (display_ == RowDisplay::Terminal) {
            // The domain status is moved over unfiltered; only the four text fields are cleaned.
            row = ResultRow{
                ReplaceControlsForTerminal(row.email), ReplaceControlsForTerminal(row.pageTitle),
                ReplaceControlsForTerminal(row.pageLocation),
                ReplaceControlsForTerminal(row.emailCaption), std::move(row.domainStatus)};
        }
        AppendResultExportLine(row, *exported, buffer_);
        if (format_ != OutputFormat::Csv && buffer_.ends_with("\r\n")) {
            buffer_.erase(buffer_.size() - 2, 1);
        }
    }
    if (flush_ == RowFlush::EachRow || buffer_.size() >= kFlushSize) Flush();
}

void RowPrinter::AddDroppedRow(const ResultRow& row, JunkReason reason) {
    if (format_ != OutputFormat::Jsonl) return;
    AppendResultJsonLine(row, buffer_);
    // This relies on the JSON line ending with "}\n": both bytes go, the member is added, then
    // "}\n" is put back.
    buffer_.erase(buffer_.size() - 2);  // the closing "}\n"
    buffer_ += ",\"dropped\":\"";
    buffer_ += JunkReasonName(reason);  // lower-case words: nothing to escape
    buffer_ += "\"}\n";
    if (flush_ == RowFlush::EachRow || buffer_.size() >= kFlushSize) Flush();
}

bool RowPrinter::Flush() {
    // Once a write has failed, buffered text is dropped instead of written, but fflush is still
    // called and the failure stays.
    if (!buffer_.empty() && !failed_) {
        failed_ = std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size();
    }
    buffer_.clear();
    failed_ = std::fflush(stream_) != 0 || failed_;
    return !failed_;
}

}  // namespace tolvane::cli
