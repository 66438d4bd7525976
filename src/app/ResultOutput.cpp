/*
 * Sends a run's result rows to one of four places chosen in the constructor. These are a
 * RowPrinter on the stream, a FileReplacement written in 1 MiB pieces, a comma separated line
 * streamed to the stream, or a list kept until Finish (either this object's own list or the
 * search's list it was given). AddResultRow routes each row to whichever place is set up, and
 * Finish writes or commits what is left. EndOfFileRun calls Finish and combines its outcome with a
 * stop signal and unreadable input into the exit code.
 */
#include "app/ResultOutput.h"

#include "app/CliMessages.h"
#include "app/ExitCode.h"

#include <string_view>

namespace tolvane::cli {

namespace {

constexpr std::size_t kStreamedWriteSize = std::size_t{1} << 20;

std::string CannotWrite(const std::string& file, const StorageError& error) {
    return "Could not write \"" + file + "\": " + error.reason;
}

}  // namespace

ResultOutput::ResultOutput(std::FILE* stream, OutputFormat format, std::string outputFile,
                           RowFlush flush, RowDisplay display, const ResultList* searchResults,
                           OutputWrite write)
    : stream_(stream),
      format_(format),
      outputFile_(std::move(outputFile)),
      display_(display),
      searchResults_(searchResults) {
    // Every format but Comma that goes to the stream is printed row by row; Comma and any output
    // file get no printer.
    if (outputFile_.empty() && format_ != OutputFormat::Comma)
        printer_ = std::make_unique<RowPrinter>(stream_, format_, flush, display_);
    // Without a printer, Streamed writing goes to the stream for Comma and to a replacement file
    // otherwise; any other write mode leaves the rows for Finish.
    if (write == OutputWrite::Streamed && printer_ == nullptr) {
        if (outputFile_.empty()) {
            streamsCommaLine_ = true;
        } else {
            file_ = std::make_unique<FileReplacement>(outputFile_);
        }
    }
}

bool ResultOutput::KeepsOwnRows() const {
    return printer_ == nullptr && searchResults_ == nullptr && file_ == nullptr &&
           !streamsCommaLine_;
}

std::optional<std::string> ResultOutput::Failure() const {
    if (file_ != nullptr && file_->Failure()) return CannotWrite(outputFile_, *file_->Failure());
    return std::nullopt;
}

// The bytes the export file or the comma separated line would hold for the row.
void ResultOutput::AppendStreamed(const ResultRow& row) {
    if (format_ == OutputFormat::Comma) {
        // A comma precedes every row but the first, so rows a and b give "a,b".
        if (anyStreamedRow_) streamed_ += ',';
        // Control characters are replaced only when the line goes to a terminal; a file gets the
        // address unchanged.
        streamed_ += streamsCommaLine_ && display_ == RowDisplay::Terminal
                         ? ReplaceControlsForTerminal(row.email)
                         : row.email;
    } else {
        AppendFormattedRow(row, format_, streamed_);
    }
    anyStreamedRow_ = true;
}

bool ResultOutput::WriteStreamed() {
    bool written = true;
    if (file_ != nullptr) {
        written = file_->Append(streamed_);
    } else if (streamsCommaLine_) {
        written = std::fwrite(streamed_.data(), 1, streamed_.size(), stream_) == streamed_.size() &&
                  std::fflush(stream_) == 0;
    }
    streamed_.clear();
    return written;
}

void ResultOutput::AddResultRow(ResultRow row) {
    if (printer_ != nullptr) {
        printer_->AddResultRow(std::move(row));
    } else if (file_ != nullptr || streamsCommaLine_) {
        AppendStreamed(row);
        // Rows collect in streamed_ until it reaches 1 MiB and are then written in one piece; any
        // remainder waits for Finish.
        if (streamed_.size() >= kStreamedWriteSize) WriteStreamed();
    } else if (KeepsOwnRows()) {
        ownRows_.AddResultRow(std::move(row));
    }
}

void ResultOutput::AddDroppedRow(const ResultRow& row, JunkReason reason) {
    // Only the printer shows dropped rows; every other output ignores them.
    if (printer_ != nullptr) printer_->AddDroppedRow(row, reason);
}

bool ResultOutput::Flush() {
    // Without a printer nothing is buffered here, so the flush reports success.
    return printer_ == nullptr || printer_->Flush();
}

std::optional<std::string> ResultOutput::Finish() {
    if (printer_ != nullptr) {
        if (!printer_->Flush()) return "cannot write the results";
        return std::nullopt;
    }
    if (file_ != nullptr || streamsCommaLine_) {
        // The comma separated line ends with CR LF in a file and LF on a stream.
        if (format_ == OutputFormat::Comma && anyStreamedRow_)
            streamed_ += file_ != nullptr ? "\r\n" : "\n";
        const bool written = WriteStreamed();
        // On the stream the write's result decides the outcome; for a file, Commit's outcome
        // decides it.
        if (file_ == nullptr) {
            if (!written) return "cannot write the results";
            return std::nullopt;
        }
        if (std::optional<StorageError> error = file_->Commit())
            return CannotWrite(outputFile_, *error);
        return std::nullopt;
    }
    // Rows kept whole are the search's list when one was given, else the rows gathered here.
    const ResultList& rows = searchResults_ != nullptr ? *searchResults_ : ownRows_;
    if (!outputFile_.empty()) {
        // ExportResults would mark the rows saved; nothing here reads that mark.
        const FileWriteResult written =
            WriteResultsFile(outputFile_, FormattedResults(rows, format_));
        if (!written.written) return written.error;
        return std::nullopt;
    }
    std::string text = FormattedResults(rows, format_);
    // A text ending in CR LF is taken to be the comma separated line; any other format is written
    // unchanged.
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

ExitCode EndOfFileRun(ResultOutput& output, int stopSignal, bool unreadable) {
    if (std::optional<std::string> failure = output.Finish()) {
        PrintMessage(*failure);
        return ExitCode::Failed;
    }
    // A failed Finish gives Failed even after a signal, and a signal outranks an unreadable file:
    // SIGINT with a missing input gives 128 + 2.
    if (stopSignal != 0) return StoppedBySignal(stopSignal);
    return unreadable ? ExitCode::Failed : ExitCode::Success;
}

}  // namespace tolvane::cli
