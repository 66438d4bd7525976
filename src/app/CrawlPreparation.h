#pragma once

#include <optional>

#include "app/CliArguments.h"
#include "app/ExitCode.h"

namespace tolvane::cli {

// Makes a parsed crawl command ready to run, as site, list, keywords, files and warc all need:
// the settings in their layers (the defaults, or with --saved-settings what the window saved,
// then the command line over them), then what the command line names outside itself (the
// address list, filter files, passwords from stdin, a keyword search's engine profile).
// Notices and the reason of a refusal go to stderr; a refusal comes back as its exit code.
std::optional<ExitCode> PrepareCrawl(CrawlCommand& command);

}  // namespace tolvane::cli
