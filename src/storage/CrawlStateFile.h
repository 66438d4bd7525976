#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "storage/StorageError.h"

namespace tolvane {

// The progress of an interrupted web crawl, enough to resume it. The lists are opaque here: the
// file keeps every value byte for byte and every list in its order.
struct CrawlState {
    std::string mode;                   // "site", "list" or "keywords"
    std::string identity;               // what the search is (a fingerprint of its target and start
                                        // settings, say), compared on resume
    std::vector<std::string> settings;  // the start settings, "key=value" each
    std::vector<std::string> queue;     // queue entries ("depth!address"), in order
    std::vector<std::string> visited;   // addresses already fetched
    std::vector<std::string> emails;    // addresses already reported
    std::uint64_t pagesDone = 0;        // a counter for the caller

    bool operator==(const CrawlState&) const = default;
};

// The longest line of a crawl state file. A value that is longer once escaped is refused when
// saved, and a longer line makes a file damaged when loaded.
inline constexpr std::size_t kLongestCrawlStateLine = std::size_t{16} << 20;

// Writes the state to the file as FileReplacement writes (a new file of mode 0600, flushed to the
// disk and renamed over the old one), a piece at a time, so that no copy of the state's text is
// held in memory. The error says why it was not written: the file could not be, the mode is none
// of the three, or a value is longer than kLongestCrawlStateLine; the old file is then untouched.
std::optional<StorageError> SaveCrawlState(const std::filesystem::path& file,
                                           const CrawlState& state);

// Why SaveCrawlState must not replace what the path names, so that a state is never written over
// another file by mistake (a list, the results): nothing when the path names nothing, an empty
// file or a crawl state file (of any version, damaged or not, told by its first bytes alone);
// otherwise why not: "not a crawl state file", or why the path cannot be read as a file ("not a
// regular file", "Is a directory", "Permission denied").
std::optional<std::string> CrawlStateReplacementRefusal(const std::filesystem::path& file);

// The state the file holds, read a line at a time; or, when it cannot be read or is damaged in
// any way (not a crawl state, another version, a line changed, added, removed or cut short), the
// message "FILE: what is wrong". Never a part of a state.
std::variant<CrawlState, std::string> LoadCrawlState(const std::filesystem::path& file);

}  // namespace tolvane
