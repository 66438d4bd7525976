#pragma once

#include <string_view>

namespace tolvane {

// Whether `label` (one label, any letter case, IDN labels in their xn-- form) is a top-level
// domain of the ICANN section of the public suffix list. The list is libpsl's newest copy: the
// one the system ships in /usr/share/publicsuffix when it is newer than the library's own.
// A list that cannot be loaded at all answers yes, so that no address is dropped on its account.
bool IsPublicTopLevelDomain(std::string_view label);

}  // namespace tolvane
