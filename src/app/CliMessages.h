#pragma once

#include <string>
#include <string_view>

namespace tolvane::cli {

// "tolvane-cli: MESSAGE" and a line end, as stderr shows it. On a terminal every control byte
// of the message shows as "?", so that the outside text a message quotes (an address, a file
// name, a server's reason) cannot move the cursor or retitle the terminal.
std::string MessageLine(std::string_view message, bool terminal);

// Writes MessageLine to stderr, for a terminal when stderr is one.
void PrintMessage(std::string_view message);

}  // namespace tolvane::cli
