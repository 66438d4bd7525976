/*
 * Default search options: the default e-mail filters and a site filter holding the built-in
 * entries; every other option keeps its initialiser.
 */
#include "engine/SearchView.h"

#include "data/BuiltinTables.h"

namespace tolvane {

SearchOptions DefaultSearchOptions() {
    SearchOptions options;
    options.emailFilters = DefaultEmailFilters();
    options.siteFilter = SubstringList(
        std::vector<std::string>(data::DefaultSiteFilter.begin(), data::DefaultSiteFilter.end()));
    return options;
}

}  // namespace tolvane
