#pragma once

#include "app/CliArguments.h"
#include "app/ExitCode.h"

namespace tolvane::cli {

// Runs robots: prints "allowed" or "disallowed" for the command's address, from the rules of its
// file or of the robots.txt its site serves. A site whose robots.txt cannot be had is read as
// RFC 9309 §2.3.1 says, with one line on stderr saying why. Returns the exit code: 0 with an
// answer printed, 1 when it cannot be written, 2 when the file cannot be read.
ExitCode RunRobots(const RobotsCommand& command);

}  // namespace tolvane::cli
