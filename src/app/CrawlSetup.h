#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "app/CliArguments.h"

namespace tolvane::cli {

// Completes a crawl command from outside the command line: the address list, the filter files
// and the passwords (one line each from `input`, site password first). Returns the
// one-line message when a file cannot be read; what was read but left out is added to notices.
std::optional<UsageError> CompleteCrawlOptions(CrawlCommand& command, std::istream& input,
                                               std::vector<std::string>& notices);

// For a keyword search: reads the profile text (--profiles, else "searchengines.txt" of the
// program folder, else the built-in text) and puts the chosen engine's section into the inputs
// as the selected profile. The engine is --engine, else the engine choice of the settings; its
// name is matched against the sections' names without regard to letter case. The one-line
// message when the file cannot be read or no section has that name (it lists the names). Other
// searches are left as they are.
std::optional<UsageError> SelectEngineProfile(CrawlCommand& command,
                                              const std::filesystem::path& programFolder);

}  // namespace tolvane::cli
