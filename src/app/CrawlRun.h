#pragma once

#include "app/CliArguments.h"
#include "app/ExitCode.h"

namespace tolvane::cli {

// Runs a site or list crawl, or a file search, on the event loop until the search finishes;
// prints the rows as they are found. A file search's folder scan runs first. Returns the exit
// code: 0 finished, 1 failed, 2 refused at the start, 128 + the signal's number when stopped
// by SIGINT or SIGTERM.
ExitCode RunCrawl(CrawlCommand command, int argc, char** argv);

}  // namespace tolvane::cli
