#include "app/RowPrinter.h"

#include "results/ResultCsvLine.h"

namespace tolvane::cli {

namespace {
constexpr std::size_t kFlushSize = 1 << 20;
}

void RowPrinter::AddResultRow(ResultRow row) {
    if (format_ == OutputFormat::Csv) {
        AppendResultCsvLine(row, buffer_);
    } else {
        buffer_ += row.email;
        buffer_ += '\n';
    }
    if (buffer_.size() >= kFlushSize) Flush();
}

bool RowPrinter::Flush() {
    if (!buffer_.empty() && !failed_) {
        failed_ = std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size();
    }
    buffer_.clear();
    failed_ = std::fflush(stream_) != 0 || failed_;
    return !failed_;
}

}  // namespace tolvane::cli
