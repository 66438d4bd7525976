/*
 * Builds the default e-mail filters from the built-in tables and tests an address against
 * user-name exclusions, domain exclusions and required domains. Each list applies only when its
 * switch is on, and each entry matches as a substring ignoring ASCII case.
 */
#include "analysis/EmailFilters.h"

#include "analysis/StrMan.h"
#include "data/BuiltinTables.h"

namespace tolvane {

namespace {

// An empty entry never matches, so an empty list or a blank line rejects nothing.
bool AnyEntryOccursIn(const std::vector<std::string>& entries, std::string_view text) {
    for (const std::string& entry : entries) {
        if (ContainsIgnoringCase(text, entry)) return true;
    }
    return false;
}

}  // namespace

EmailFilterSettings DefaultEmailFilters() {
    EmailFilterSettings filters;
    filters.userNameExclusions.assign(data::DefaultUserNameExclusions.begin(),
                                      data::DefaultUserNameExclusions.end());
    filters.domainExclusions.assign(data::DefaultDomainExclusions.begin(),
                                    data::DefaultDomainExclusions.end());
    return filters;
}

bool EmailFiltersAccept(const EmailFilterSettings& filters, std::string_view address) {
    // Split at the first '@'. Without one, the whole address is the user part and the domain is
    // empty, so no required domain can match it.
    std::size_t at = address.find('@');
    std::string_view user = address.substr(0, at);
    std::string_view domain =
        at == std::string_view::npos ? std::string_view() : address.substr(at + 1);
    if (filters.excludeUserNames && AnyEntryOccursIn(filters.userNameExclusions, user))
        return false;
    if (filters.excludeDomains && AnyEntryOccursIn(filters.domainExclusions, domain)) return false;
    if (filters.requireDomains) return AnyEntryOccursIn(filters.domainInclusions, domain);
    return true;
}

}  // namespace tolvane
