#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/RowPrinter.h"
#include "results/ResultList.h"

namespace tolvane::cli {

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
                 RowDisplay display, const ResultList* searchResults = nullptr);
    ResultOutput(const ResultOutput&) = delete;
    ResultOutput& operator=(const ResultOutput&) = delete;

    // A row as the search found it: printed now, or kept for the end.
    void AddResultRow(ResultRow row) override;
    // Writes the rows printed so far; false when the stream refused them, now or before.
    bool Flush();
    // At the end of the search: prints the comma separated line, or writes the export file.
    // The message (naming the file and the reason) when the results could not be written; a
    // failed file write leaves the old file as it was.
    std::optional<std::string> Finish();

  private:
    bool KeepsOwnRows() const;

    std::FILE* stream_;
    OutputFormat format_;
    std::string outputFile_;
    RowDisplay display_;
    const ResultList* searchResults_;
    ResultList ownRows_;
    std::unique_ptr<RowPrinter> printer_;  // only while rows are printed as they come
};

}  // namespace tolvane::cli
