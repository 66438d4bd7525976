#pragma once

#include <string>
#include <vector>

#include "app/CliArguments.h"

namespace tolvane::cli {

// The command line of check-domains, its first word included: a DomainCheckCommand, or the
// UsageError that names what is wrong.
CliCommand ParseDomainCheck(const std::vector<std::string>& arguments);

}  // namespace tolvane::cli
