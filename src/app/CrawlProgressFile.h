#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/ResultRow.h"
#include "engine/SearchEngine.h"
#include "engine/SearchOptions.h"
#include "storage/CrawlStateFile.h"

namespace tolvane::cli {

// How often --state writes the progress of a running crawl: every 5 s, but a crawl so large that
// a write takes long spends at most a tenth of its time writing.
inline constexpr int kStateWriteIntervalMs = 5000;
constexpr int StateWriteIntervalAfter(std::chrono::milliseconds lastWrite) {
    return lastWrite.count() * 10 > kStateWriteIntervalMs
               ? static_cast<int>(std::min<std::int64_t>(lastWrite.count() * 10, 600000))
               : kStateWriteIntervalMs;
}

// The mode a state file names: "site", "list" or "keywords".
std::string StateModeName(SearchTab tab);
// What a search is, so that a state file is resumed only by the search it was written for: a
// fingerprint of its mode and its target (the starting address, the list of addresses, or the
// keyword fields and the engine).
std::string SearchIdentity(SearchTab tab, const SearchOptions& options);

// A result row as a state file keeps it, and back; nothing for a line that is no row.
std::string StateRowLine(const ResultRow& row);
std::optional<ResultRow> StateRowOf(std::string_view line);

// A resumable search read from --resume FILE: where it stood, and the rows it had found.
struct ResumedSearch {
    CrawlResumePoint point;
    std::vector<ResultRow> rows;
};
// The state in the file if it belongs to this search; otherwise the message saying why not.
std::variant<ResumedSearch, std::string> ReadResumedSearch(const std::string& file, SearchTab tab,
                                                           const std::string& identity);

// Writes a running crawl's progress to --state FILE: where the engine stands and every row
// found, the rows of the search it resumed included.
class CrawlProgressWriter {
  public:
    CrawlProgressWriter(std::string file, SearchTab tab, std::string identity,
                        std::vector<std::string> settingsLines);

    void AddRow(const ResultRow& row) { rowLines_.push_back(StateRowLine(row)); }
    // Saves the state; the first failure is told on stderr, once, and the crawl goes on.
    void Write(const SearchEngine& engine);
    // A write has failed: the file may hold an older state, or none.
    bool WriteFailed() const { return failureTold_; }

  private:
    std::string file_;
    CrawlState state_;
    std::vector<std::string> rowLines_;
    bool failureTold_ = false;
};

}  // namespace tolvane::cli
