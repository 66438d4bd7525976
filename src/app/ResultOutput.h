#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/ExitCode.h"
#include "app/RowPrinter.h"
#include "results/ResultList.h"
#include "storage/WholeFile.h"

namespace tolvane::cli {

class ResultOutput;

// The end of a run over files (warc, merge): the output finished, then the exit code: 1 when
// the output could not be written or a file could not be read, 128 + the signal after a stop.
ExitCode EndOfFileRun(ResultOutput& output, int stopSignal, bool unreadable);

// When the rows of an output file, and of the comma separated line, are written: all at the end
// from the rows kept, or as they come (into a temporary file renamed over the output file at the
// end, as the "Save" menu's file is), so that millions of rows need no memory.
enum class OutputWrite { AtEnd, Streamed };

// Where the rows of a search go, in the form --format chose. Without --output, csv, lines, rows
// and jsonl are printed row by row as they are found (RowPrinter); comma, whose one line holds
// every address, is printed when the search ends. With --output nothing is printed: at the end the
// whole export is written to the file at once, the way the "Save" menu writes it (a temporary
// file in the same folder renamed over the old one), so the stream and the file get the same
// bytes.
class ResultOutput : public ResultSink {
  public:
    // `searchResults` is the list in which the search keeps every row (the crawl's results);
    // without one, the output keeps its own copy of the rows when the end needs them.
    ResultOutput(std::FILE* stream, OutputFormat format, std::string outputFile, RowFlush flush,
                 RowDisplay display, const ResultList* searchResults = nullptr,
                 OutputWrite write = OutputWrite::AtEnd);
    ResultOutput(const ResultOutput&) = delete;
    ResultOutput& operator=(const ResultOutput&) = delete;

    // A row as the search found it: printed now, or kept for the end.
    void AddResultRow(ResultRow row) override;
    // A row the junk filter dropped (--keep-dropped): printed when rows are printed as they
    // come, never kept, written to a file or counted.
    void AddDroppedRow(const ResultRow& row, JunkReason reason);
    // Writes the rows printed so far; false when the stream refused them, now or before.
    bool Flush();
    // At the end of the search: prints the comma separated line, or writes the export file.
    // The message (naming the file and the reason) when the results could not be written; a
    // failed file write leaves the old file as it was.
    std::optional<std::string> Finish();
    // Streamed: why the output file cannot be written, known before the first row.
    std::optional<std::string> Failure() const;

  private:
    bool KeepsOwnRows() const;
    void AppendStreamed(const ResultRow& row);
    bool WriteStreamed();

    std::FILE* stream_;
    OutputFormat format_;
    std::string outputFile_;
    RowDisplay display_;
    const ResultList* searchResults_;
    ResultList ownRows_;
    std::unique_ptr<RowPrinter> printer_;  // only while rows are printed as they come
    // Streamed: the output file being written, or the comma separated line being printed.
    std::unique_ptr<FileReplacement> file_;
    bool streamsCommaLine_ = false;
    std::string streamed_;  // written when much has gathered
    bool anyStreamedRow_ = false;
};

}  // namespace tolvane::cli
