#include "analysis/email/EmailFilters.h"

#include "data/BuiltinTables.h"

namespace tolvane {

EmailFilterSettings DefaultEmailFilters() {
    EmailFilterSettings filters;
    filters.userNameExclusions = SubstringList(std::vector<std::string>(
        data::DefaultUserNameExclusions.begin(), data::DefaultUserNameExclusions.end()));
    filters.domainExclusions = SubstringList(std::vector<std::string>(
        data::DefaultDomainExclusions.begin(), data::DefaultDomainExclusions.end()));
    return filters;
}

bool EmailFiltersAccept(const EmailFilterSettings& filters, std::string_view address) {
    std::size_t at = address.find('@');
    std::string_view user = address.substr(0, at);
    std::string_view domain =
        at == std::string_view::npos ? std::string_view() : address.substr(at + 1);
    if (filters.excludeUserNames && filters.userNameExclusions.AnyOccursIn(user)) return false;
    if (filters.excludeDomains && filters.domainExclusions.AnyOccursIn(domain)) return false;
    if (filters.requireDomains) return filters.domainInclusions.AnyOccursIn(domain);
    return true;
}

}  // namespace tolvane
