#pragma once

#include "app/CliArguments.h"
#include "app/ExitCode.h"

namespace tolvane::cli {

// Joins the results CSV files of the command into one result, one row per address (the first
// row met, addresses compared as the results list compares them), in the chosen format. Lines
// that are not results lines are named on stderr and counted. Returns the exit code: 0 when
// every file was read, 1 when one could not be read or the result not written, 128 + the
// signal's number when SIGINT or SIGTERM stopped it.
ExitCode RunMerge(MergeCommand command);

}  // namespace tolvane::cli
