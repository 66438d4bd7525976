/*
 * Formats and writes the program's stderr messages, each prefixed "tolvane-cli: ", with control
 * bytes replaced when stderr is a terminal.
 */
#include "app/CliMessages.h"

#include <unistd.h>

#include <cstdio>

#include "app/RowPrinter.h"

namespace tolvane::cli {

std::string MessageLine(std::string_view message, bool terminal) {
    std::string line = "tolvane-cli: ";
    line += terminal ? ReplaceControlsForTerminal(message) : std::string(message);
    line += '\n';
    return line;
}

void PrintMessage(std::string_view message) {
    // Tested once, at the first message, and kept.
    static const bool terminal = ::isatty(STDERR_FILENO) != 0;
    const std::string line = MessageLine(message, terminal);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace tolvane::cli
