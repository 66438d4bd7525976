#pragma once

#include "app/CliArguments.h"
#include "app/ExitCode.h"

namespace tolvane::cli {

// Runs check-domains on the event loop: reads the lines of the file (stdin without one) as they
// are needed, looks the domains of their addresses up many at once and prints
// "ADDRESS<TAB>STATUS" for every line that is not blank, in the order of the lines, each as soon
// as the lines before it are printed. Returns the exit code: 0 done, 1 the input could not be
// read to its end, the output could not be written or the resolver cannot be used, 2 the file
// cannot be read at all, 128 + the signal's number when SIGINT or SIGTERM stopped it.
ExitCode RunDomainCheck(const DomainCheckCommand& command, int argc, char** argv);

}  // namespace tolvane::cli
