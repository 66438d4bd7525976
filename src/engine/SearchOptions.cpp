/*
 * Builds the option values a new installation starts with: the filter switches and content filter
 * from the settings table's defaults, the full SearchOptions with the built-in lists added, and
 * the folder scan criteria of the files tab.
 */
#include "engine/SearchOptions.h"

#include "data/BuiltinTables.h"

namespace tolvane {

EmailFilterSettings TableEmailFilterSwitches() {
    EmailFilterSettings filters;
    filters.excludeUserNames = DefaultFlag(SettingKey::ExcludeUserNames);
    filters.excludeDomains = DefaultFlag(SettingKey::ExcludeDomains);
    filters.requireDomains = DefaultFlag(SettingKey::RequireDomains);
    return filters;
}

ContentFilterSettings TableContentFilter() {
    ContentFilterSettings filter;
    filter.enabled = DefaultFlag(SettingKey::ContentFilterOn);
    filter.allWords = DefaultText(SettingKey::ContentAllWords);
    filter.anyWords = DefaultText(SettingKey::ContentAnyWords);
    filter.exactPhrase = DefaultText(SettingKey::ContentExactPhrase);
    return filter;
}

SearchOptions DefaultSearchOptions() {
    SearchOptions options;
    // Only the two exclusion lists are taken from the built-in filters; the switches stay as the
    // table gave them.
    EmailFilterSettings builtIn = DefaultEmailFilters();
    options.filters.emailFilters.userNameExclusions = std::move(builtIn.userNameExclusions);
    options.filters.emailFilters.domainExclusions = std::move(builtIn.domainExclusions);
    options.filters.siteFilter = SubstringList(
        std::vector<std::string>(data::DefaultSiteFilter.begin(), data::DefaultSiteFilter.end()));
    return options;
}

FolderScanCriteria FolderScanOf(const FilesTabOptions& files) {
    FolderScanCriteria criteria{files.fileType, files.location, files.includeSubfolders, {}};
    // With skipping off, sizeLimit keeps the empty value it was built with, so the scan sets no
    // size limit.
    if (files.skipLargeFiles) criteria.sizeLimit = SizeLimitBytes(files.sizeLimitKb);
    return criteria;
}

}  // namespace tolvane
