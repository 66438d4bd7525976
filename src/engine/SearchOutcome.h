#pragma once

#include <cstddef>
#include <string>

namespace tolvane {

// How far a search came by its end.
struct SearchCounts {
    // Addresses handed to a download (a web search).
    std::size_t pages = 0;
    // Files opened and read (a file search).
    std::size_t files = 0;
    // Distinct addresses the results hold, as the status bar's "E-mails:" counts them.
    std::size_t emails = 0;
    // Requests a server answered, with any status.
    std::size_t answeredRequests = 0;
    // What the Start queued: the starting address, the list's lines, the keyword result pages,
    // the lines of the file list. A keyword query may give no result page at all.
    std::size_t startingAddresses = 0;
    // A polite crawl's pages that robots.txt disallowed, and those given up because their server
    // stayed busy.
    std::size_t skippedByRobots = 0;
    std::size_t givenUpBusy = 0;

    bool operator==(const SearchCounts&) const = default;
};

// How a search ended, told to the view once per search.
struct SearchOutcome {
    enum class Kind {
        // Everything queued was done (also a search that had nothing to fetch).
        Finished,
        // Stopped by the user and never continued: a new Start replaced it, or StopSearch ended
        // it.
        Stopped,
        // A web search of which not one request got an answer.
        NothingFetched,
        // Finished, but links were dropped on the way because the lists reached their memory
        // budget.
        MemoryBudgetReached,
        // The search could not go on; `reason` says why.
        Failed
    };

    Kind kind = Kind::Finished;
    SearchCounts counts;
    std::string reason;
};

}  // namespace tolvane
