#pragma once

#include <string>
#include <string_view>

#include "app/CliOptions.h"

namespace tolvane::cli {

// An option of a command that reads its own command line (check-domains, robots), as the help
// shows it.
struct OptionHelp {
    std::string_view name;
    std::string_view valueName;  // empty for a switch
    std::string_view help;       // lines after the first are separated by "\n"
};

// The head ("  --name VALUE") and the help text as the help shows them: the help from column 27
// (or after the head, when that is longer), its further lines under it.
std::string HelpLines(std::string_view head, std::string_view help);

// An option's lines in the help, its fields filled in from the settings table.
std::string OptionLines(const CliOption& option);
std::string OptionLines(const OptionHelp& option);

// The lines of every option the command takes, in the table's order.
std::string OptionLinesOf(OptionScope command);

// The names alone of every option the command takes, wrapped at 80 columns.
std::string OptionNames(OptionScope command);

}  // namespace tolvane::cli
