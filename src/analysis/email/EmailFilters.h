#pragma once

#include <string_view>

#include "analysis/lists/SubstringList.h"

namespace tolvane {

// The user's three e-mail filters: each list entry is searched, ignoring letter case, anywhere
// in the user part (before the first "@") or the domain part (after it).
struct EmailFilterSettings {
    bool excludeUserNames = true;
    SubstringList userNameExclusions;
    bool excludeDomains = true;
    SubstringList domainExclusions;
    bool requireDomains = false;
    SubstringList domainInclusions;
};

// Gives the filter settings as they are now; asked again at every test, so edits made while a
// search runs take effect at once.
class EmailFilterOptions {
  public:
    virtual ~EmailFilterOptions() = default;
    virtual const EmailFilterSettings& CurrentEmailFilters() const = 0;
};

// The filters as a new installation has them.
EmailFilterSettings DefaultEmailFilters();

bool EmailFiltersAccept(const EmailFilterSettings& filters, std::string_view address);

}  // namespace tolvane
