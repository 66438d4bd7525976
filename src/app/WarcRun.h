#pragma once

#include "app/CliArguments.h"
#include "app/ExitCode.h"

namespace tolvane::cli {

// Reads the pages of the command's web archives, one file after another, and prints the rows
// as they are found (or writes them to the output file at the end). Damage in a file is told on
// stderr and the rest of it still counts. Returns the exit code: 0 when every file was read, 1
// when one could not be read or the results not written, 2 when the options are refused, 128 +
// the signal's number when SIGINT or SIGTERM stopped it.
ExitCode RunWarc(WarcCommand command);

}  // namespace tolvane::cli
