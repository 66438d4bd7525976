#pragma once

#include <cstdio>
#include <string>

#include "analysis/ResultRow.h"
#include "app/CliArguments.h"

namespace tolvane::cli {

// Prints every reported row to a stream at once, in the order rows are added, as CSV lines of
// the results file or as bare addresses. Output is buffered and flushed when large and at the end.
class RowPrinter : public ResultSink {
  public:
    RowPrinter(std::FILE* stream, OutputFormat format) : stream_(stream), format_(format) {}
    ~RowPrinter() override { Flush(); }
    RowPrinter(const RowPrinter&) = delete;
    RowPrinter& operator=(const RowPrinter&) = delete;

    void AddResultRow(ResultRow row) override;
    // Writes what is buffered; false when the stream refused it.
    bool Flush();

  private:
    std::FILE* stream_;
    OutputFormat format_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace tolvane::cli
