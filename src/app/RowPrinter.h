#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "analysis/ResultRow.h"
#include "analysis/email/JunkAddressFilter.h"
#include "app/CliArguments.h"
#include "results/ResultExport.h"
#include "results/ResultList.h"

namespace tolvane::cli {

// How a printer hands its rows to the stream.
enum class RowFlush {
    EachRow,  // every row at once, so that a pipe sees it while the search goes on
    Buffered  // when much has gathered and at Flush(), for fast scans of many files
};

// Whether the stream shows the rows on a terminal, where a control byte in a page's title or
// caption could move the cursor or change the terminal's settings.
enum class RowDisplay { Exact, Terminal };

// The export of the "Save" menu that a format of the command line stands for; none for jsonl.
std::optional<ResultExport> ExportOf(OutputFormat format);
// Appends the row's line in the format (nothing for comma, whose one line holds every row).
void AppendFormattedRow(const ResultRow& row, OutputFormat format, std::string& out);

// The whole text of the rows in the format, as --output writes it: the export of the "Save" menu
// the format stands for (every line ending with CR LF), or the JSON lines.
std::string FormattedResults(const ResultList& rows, OutputFormat format);

// Prints every reported row to a stream, in the order rows are added, as its line of the export
// file the format stands for, or as its JSON line. A stream is read by other programs (sort,
// grep), so the lines end with LF, except that `csv` keeps the CR LF of its standard. The comma
// separated form has no line per row: a printer of that format prints nothing. A JSON line has
// its control characters escaped already, so a terminal gets it as a file does.
class RowPrinter : public ResultSink {
  public:
    RowPrinter(std::FILE* stream, OutputFormat format, RowFlush flush, RowDisplay display)
        : stream_(stream), format_(format), flush_(flush), display_(display) {}
    ~RowPrinter() override { Flush(); }
    RowPrinter(const RowPrinter&) = delete;
    RowPrinter& operator=(const RowPrinter&) = delete;

    void AddResultRow(ResultRow row) override;
    // A row the junk filter dropped: its JSON line with a "dropped" member naming why. Only
    // jsonl has a place for the reason; other formats print nothing.
    void AddDroppedRow(const ResultRow& row, JunkReason reason);
    // Writes what is buffered; false when the stream refused it, now or before.
    bool Flush();

  private:
    std::FILE* stream_;
    OutputFormat format_;
    RowFlush flush_;
    RowDisplay display_;
    std::string buffer_;
    bool failed_ = false;
};

// The text with every control byte (C0, DEL) and every C1 control character (U+0080 to U+009F
// in UTF-8) shown as "?", for display on a terminal.
std::string ReplaceControlsForTerminal(std::string_view text);

}  // namespace tolvane::cli
