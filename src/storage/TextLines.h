#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The lines of a text, split at CR LF, at a lone CR and at a lone LF. A line break at the very
// end does not make an empty last line; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// The most a file of lines that the user names (a filter list, engine profiles) may hold.
inline constexpr std::uint64_t kLargestLinesFile = std::uint64_t{64} << 20;

struct LinesFile {
    std::optional<std::vector<std::string>> lines;  // nothing when the file was not read
    std::string failure;  // why a path that exists was not read; empty when read or missing
};

// The lines of a file. Anything but a regular file, or a file larger than maxBytes, is not read.
LinesFile ReadLinesFile(const std::string& path, std::uint64_t maxBytes = kLargestLinesFile);

// One line of a file read as a stream.
struct StreamedLine {
    std::uint64_t number = 0;  // 1 for the first line
    std::string_view text;     // the line, or only its start when it is longer than allowed
                               // (at least kLongestQuote bytes of it)
    std::uint64_t length = 0;  // of the whole line; more than text.size() when cut
};

// Gathers the lines of a text that arrives in chunks, split as SplitLines splits: a line may
// come in many pieces, and a CR at the end of one chunk pairs with an LF at the start of the
// next. Of a line longer than longestLine only its first longestLine bytes are kept (at least
// kLongestQuote), however long the line is.
class LineGatherer {
  public:
    LineGatherer(std::size_t longestLine, std::function<void(const StreamedLine&)> onLine);

    // Hands every line the chunk ends to onLine, in order.
    void Add(std::string_view chunk);
    // Hands over a last line without a break after it.
    void Finish();

  private:
    void Append(std::string_view piece);
    void EndLine();

    const std::size_t kept_;
    std::function<void(const StreamedLine&)> onLine_;
    std::string line_;
    std::uint64_t length_ = 0;
    std::uint64_t number_ = 0;
    bool afterCr_ = false;
};

// Whether a file was read to its end.
struct FileReadOutcome {
    bool read = false;
    std::string failure;  // why a path that exists was not read to its end
};

// Hands the lines of a file (split as SplitLines splits) to onLine one at a time, in order,
// holding no more than one line in memory: of a line longer than longestLine only its first
// longestLine bytes are kept (see StreamedLine), however long the line is. Gives the same failures
// as ReadLinesFile; a read that fails part-way ends the lines with its failure.
FileReadOutcome ForEachFileLine(const std::string& path, std::size_t longestLine,
                                const std::function<void(const StreamedLine&)>& onLine);

// "cannot read 'PATH'", followed by ": " and the reason when there is one.
std::string CannotReadMessage(const std::string& path, const std::string& failure);

}  // namespace tolvane
