#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/SearchView.h"

namespace tolvane::cli {

enum class OutputFormat { Csv, Lines };

// `tolvane-cli files PATH...`
struct FilesCommand {
    std::vector<std::string> paths;
    bool includeBinary = false;
    OutputFormat format = OutputFormat::Csv;
};

// `tolvane-cli site URL` and `tolvane-cli list FILE`: a crawl with the window's options.
struct CrawlCommand {
    SearchTab tab = SearchTab::Site;
    std::string target;  // the starting address, or the file of addresses
    SearchOptions options;
    OutputFormat format = OutputFormat::Csv;
    bool passwordFromStdin = false;
    bool proxyPasswordFromStdin = false;
    // Files whose lines replace the default filter lists; empty when not given.
    std::string userFilterFile;
    std::string domainFilterFile;
    std::string domainIncludeFile;
    std::string siteFilterFile;
};

struct HelpCommand {};

// A command line that cannot run: the message names what is wrong, on one line.
struct UsageError {
    std::string message;
};

using CliCommand = std::variant<FilesCommand, CrawlCommand, HelpCommand, UsageError>;

CliCommand ParseCliArguments(const std::vector<std::string>& arguments);

extern const char* const kCliUsage;

}  // namespace tolvane::cli
