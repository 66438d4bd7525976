#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CliArguments.h"

namespace tolvane::cli {

// The text of `tolvane-cli --help`: every command and every option.
std::string CliUsage();

// The text of `tolvane-cli COMMAND --help`: the command's usage, what it does and its options;
// nothing for a word that names no command.
std::optional<std::string> CommandUsage(std::string_view command);

// What a usage error says on stderr, after "tolvane-cli: ": the fault and where help is found,
// "unknown option '--bogus'; try 'tolvane-cli site --help'". The arguments are the command
// line's; the help named is the command's when they begin with one, else the whole help.
std::string UsageErrorText(const UsageError& error, const std::vector<std::string>& arguments);

}  // namespace tolvane::cli
