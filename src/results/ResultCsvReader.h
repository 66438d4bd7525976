#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/ResultRow.h"

namespace tolvane {

// Reads a results CSV file, the lines ResultCsvLine writes, fed in pieces of any size. Each
// line gives its row: E-mail, Page Title, Page Location, E-mail caption and an empty fifth
// field (a line without the fifth field is taken too); a quoted field may hold line ends, and
// the "'" that guards a title or caption starting like a formula is taken off again. A line
// that is not such a line (a field count other than four or five, text after a closing quote,
// a quote inside an unquoted field, an empty first field or one without "@", a quote never
// closed) is handed to the bad-line handler with its number and why, and reading goes on at
// the next line: a stray quote costs its own line, not the lines after it. Empty lines are
// passed over. Memory stays within one record of at most kLongestRecord bytes.
class ResultCsvReader {
  public:
    static constexpr std::size_t kLongestRecord = std::size_t{1} << 20;

    using RowHandler = std::function<void(ResultRow& row)>;
    using BadLineHandler = std::function<void(std::uint64_t lineNumber, std::string_view reason)>;

    ResultCsvReader(RowHandler onRow, BadLineHandler onBadLine)
        : onRow_(std::move(onRow)), onBadLine_(std::move(onBadLine)) {}

    void Feed(std::string_view bytes);
    // The end of the file: a last line without a line end counts too.
    void End();

  private:
    // Reads the records that pending_ holds from `at` on; returns where the unread rest begins.
    std::size_t ReadRecords(std::size_t at, bool atEnd);
    // Passes over the first line of the text at `at`; returns where the next line begins.
    std::size_t SkipLine(std::size_t at, bool atEnd);

    RowHandler onRow_;
    BadLineHandler onBadLine_;
    std::string pending_;
    std::uint64_t lineNumber_ = 1;  // of the line pending_ begins with
    bool skippingLongLine_ = false;
    bool started_ = false;
    ResultRow row_;
};

}  // namespace tolvane
