#pragma once

#include <string>
#include <vector>

#include "app/CliArguments.h"

namespace tolvane::cli {

// The command line of robots, its first word included: a RobotsCommand, or the UsageError that
// names what is wrong.
CliCommand ParseRobots(const std::vector<std::string>& arguments);

// The lines of robots' options in the help.
std::string RobotsOptionLines();

}  // namespace tolvane::cli
