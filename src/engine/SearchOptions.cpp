#include "engine/SearchOptions.h"

#include "data/BuiltinTables.h"

namespace tolvane {

EmailFilterSettings TableEmailFilterSwitches() {
    EmailFilterSettings filters;
    filters.excludeUserNames = DefaultFlag(SettingKey::CheckBox2);
    filters.excludeDomains = DefaultFlag(SettingKey::CheckBox3);
    filters.requireDomains = DefaultFlag(SettingKey::CheckBox15);
    return filters;
}

ContentFilterSettings TableContentFilter() {
    ContentFilterSettings filter;
    filter.enabled = DefaultFlag(SettingKey::CheckBox16);
    filter.allWords = DefaultText(SettingKey::Edit19);
    filter.anyWords = DefaultText(SettingKey::Edit20);
    filter.exactPhrase = DefaultText(SettingKey::Edit21);
    return filter;
}

SearchOptions DefaultSearchOptions() {
    SearchOptions options;
    EmailFilterSettings builtIn = DefaultEmailFilters();
    options.options.emailFilters.userNameExclusions = std::move(builtIn.userNameExclusions);
    options.options.emailFilters.domainExclusions = std::move(builtIn.domainExclusions);
    options.options.siteFilter = SubstringList(
        std::vector<std::string>(data::DefaultSiteFilter.begin(), data::DefaultSiteFilter.end()));
    return options;
}

}  // namespace tolvane
