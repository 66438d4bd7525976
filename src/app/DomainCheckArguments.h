#pragma once

#include <string>
#include <vector>

#include "app/CliArguments.h"

namespace tolvane::cli {

// The command line of check-domains, its first word included: a DomainCheckCommand, or the
// UsageError that names what is wrong.
CliCommand ParseDomainCheck(const std::vector<std::string>& arguments);

// The lines of check-domains' options in the help.
std::string DomainCheckOptionLines();

// "IPv4:PORT" or "[IPv6]:PORT": a resolver named by its address, as c-ares takes it.
bool IsDnsServer(std::string_view text);

}  // namespace tolvane::cli
