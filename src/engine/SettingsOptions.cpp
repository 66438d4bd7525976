#include "engine/SettingsOptions.h"

namespace tolvane {

void ApplySettings(const Settings& settings, const std::vector<std::string>& recentAddresses,
                   SearchOptions& options) {
    using enum SettingKey;
    const Settings& s = settings;

    SiteTabOptions& site = options.site;
    const int picked = s.Choice(ComboBox4);
    site.startingUrl = picked >= 0 && static_cast<std::size_t>(picked) < recentAddresses.size()
                           ? recentAddresses[static_cast<std::size_t>(picked)]
                           : std::string();
    site.depthItem = s.Choice(ComboBox2);
    site.processExternal = s.Flag(CheckBox7);
    site.externalDepthItem = s.Choice(ComboBox5);
    site.urlMustContain = s.Text(Edit10);
    site.urlMustContainAll = s.Flag(CheckBox4);
    site.urlMustNotContain = s.Text(Edit11);
    site.urlMustNotContainAll = s.Flag(CheckBox5);

    KeywordsTabOptions& keywords = options.keywords;
    keywords.allWords = s.Text(Edit1);
    keywords.exactPhrase = s.Text(Edit2);
    keywords.withoutWords = s.Text(Edit3);
    keywords.anyWords = s.Text(Edit5);
    keywords.siteText = s.Text(Edit8);
    keywords.engineItem = s.Choice(ComboBox6);
    keywords.pagesItem = s.Choice(ComboBox8);
    keywords.depthItem = s.Choice(ComboBox7);
    keywords.usesUrlFilter = s.Flag(CheckBox9);

    options.list.depthItem = s.Choice(ComboBox3);
    options.list.usesUrlFilter = s.Flag(CheckBox10);

    FilesTabOptions& files = options.files;
    files.includeSubfolders = s.Flag(CheckBox12);
    files.location = s.Text(Edit9);
    files.fileType = s.Text(Edit18);
    files.skipLargeFiles = s.Flag(CheckBox13);
    files.sizeLimitKb = s.Number(SpinEdit4);
    files.skipBinaryFiles = s.Flag(CheckBox14);

    OptionsTabOptions& filters = options.options;
    filters.linkLengthLimitOn = s.Flag(CheckBox1);
    filters.linkLengthLimit = s.Number(SpinEdit3);
    filters.emailFilters.excludeUserNames = s.Flag(CheckBox2);
    filters.emailFilters.excludeDomains = s.Flag(CheckBox3);
    filters.emailFilters.requireDomains = s.Flag(CheckBox15);
    filters.showRecentAddresses = s.Flag(CheckBox8);
    filters.onNewSearch = OnNewSearchOf(s.Flag(RadioButton1), s.Flag(RadioButton3));
    filters.siteFilterOn = s.Flag(CheckBox11);
    filters.contentFilter.allWords = s.Text(Edit19);
    filters.contentFilter.anyWords = s.Text(Edit20);
    filters.contentFilter.exactPhrase = s.Text(Edit21);
    filters.contentFilter.enabled = s.Flag(CheckBox16);

    SettingsTabOptions& connection = options.settings;
    connection.timeoutSeconds = s.Number(SpinEdit1);
    connection.maxThreads = s.Number(SpinEdit2);
    connection.agent = ItemText(ComboBox1, s.Choice(ComboBox1));
    connection.useProxy = s.Flag(CheckBox6);
    connection.proxyHost = s.Text(Edit12);
    connection.proxyPort = s.Text(Edit13);
    connection.proxyUsername = s.Text(Edit14);
    connection.proxyPassword = s.Text(Edit15);
    connection.siteUsername = s.Text(Edit16);
    connection.sitePassword = s.Text(Edit17);
    connection.autoSave = s.Flag(CheckBox17);
    connection.autoSaveMinutes = s.Number(SpinEdit5);
}

FilterLists FilterListsOf(const SearchOptions& options) {
    const EmailFilterSettings& email = options.options.emailFilters;
    return FilterLists{FilterFieldTextOf(email.userNameExclusions.Entries()),
                       FilterFieldTextOf(email.domainExclusions.Entries()),
                       FilterFieldTextOf(email.domainInclusions.Entries()),
                       FilterFieldTextOf(options.options.siteFilter.Entries())};
}

void ApplyFilterLists(const FilterLists& lists, SearchOptions& options) {
    EmailFilterSettings& email = options.options.emailFilters;
    email.userNameExclusions = SubstringList(FilterEntries(lists.userNameExclusions));
    email.domainExclusions = SubstringList(FilterEntries(lists.domainExclusions));
    email.domainInclusions = SubstringList(FilterEntries(lists.domainInclusions));
    options.options.siteFilter = SubstringList(FilterEntries(lists.siteExclusions));
}

}  // namespace tolvane
