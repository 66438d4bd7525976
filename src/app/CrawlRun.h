#pragma once

#include "app/CliArguments.h"

namespace tolvane::cli {

// Runs a site or list crawl on the event loop until the search finishes; prints the rows as
// they are found. Returns the exit code: 0 finished, 2 refused at the start.
int RunCrawl(CrawlCommand command, int argc, char** argv);

}  // namespace tolvane::cli
