#pragma once

#include <istream>
#include <optional>

#include "app/CliArguments.h"

namespace tolvane::cli {

// Completes a crawl command's options from outside the command line: the address list, the
// filter files and the passwords (one line each from `input`, site password first). Returns the
// one-line message when a file cannot be read.
std::optional<UsageError> CompleteCrawlOptions(CrawlCommand& command, std::istream& input);

}  // namespace tolvane::cli
