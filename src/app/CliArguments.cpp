#include "app/CliArguments.h"

namespace tolvane::cli {

const char* const kCliUsage =
    "Usage: tolvane-cli files [--include-binary] [--format csv|lines] PATH...\n"
    "       tolvane-cli --help\n"
    "\n"
    "  files PATH...      scan the named files for e-mail addresses, one after another\n"
    "  --include-binary   scan the whole of each file; by default a file is read only up to\n"
    "                     its first zero byte, so images and programs yield nothing\n"
    "  --format csv       print each new address as a line of the results CSV file (default)\n"
    "  --format lines     print each new address alone, one per line\n";

namespace {

CliCommand ParseFiles(const std::vector<std::string>& arguments) {
    FilesCommand command;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            command.paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--include-binary") {
            command.includeBinary = true;
        } else if (argument == "--format" || argument.rfind("--format=", 0) == 0) {
            std::string value;
            if (argument == "--format") {
                if (i + 1 == arguments.size()) return UsageError{"option --format needs a value"};
                value = arguments[++i];
            } else {
                value = argument.substr(9);
            }
            if (value == "csv") {
                command.format = OutputFormat::Csv;
            } else if (value == "lines") {
                command.format = OutputFormat::Lines;
            } else {
                return UsageError{"option --format takes csv or lines, not '" + value + "'"};
            }
        } else {
            return UsageError{"unknown option '" + argument + "'"};
        }
    }
    if (command.paths.empty()) return UsageError{"files needs at least one PATH"};
    return command;
}

}  // namespace

CliCommand ParseCliArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return UsageError{"no command given"};
    const std::string& command = arguments[0];
    if (command == "--help" || command == "-h" || command == "help") return HelpCommand{};
    if (command == "files") return ParseFiles(arguments);
    if (!command.empty() && command[0] == '-')
        return UsageError{"unknown option '" + command + "'"};
    return UsageError{"unknown command '" + command + "'"};
}

}  // namespace tolvane::cli
