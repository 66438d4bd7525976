#pragma once

#include <string>
#include <variant>
#include <vector>

namespace tolvane::cli {

enum class OutputFormat { Csv, Lines };

// `tolvane-cli files PATH...`
struct FilesCommand {
    std::vector<std::string> paths;
    bool includeBinary = false;
    OutputFormat format = OutputFormat::Csv;
};

struct HelpCommand {};

// A command line that cannot run: the message names what is wrong.
struct UsageError {
    std::string message;
};

using CliCommand = std::variant<FilesCommand, HelpCommand, UsageError>;

CliCommand ParseCliArguments(const std::vector<std::string>& arguments);

extern const char* const kCliUsage;

}  // namespace tolvane::cli
