#pragma once

#include <string>
#include <vector>

#include "analysis/email/EmailFilters.h"
#include "analysis/html/PageContentFilter.h"
#include "analysis/lists/SubstringList.h"
#include "storage/SettingsTable.h"

namespace tolvane {

// The window's tabs, in order; the first four are the search tabs.
enum class SearchTab { Site, Keywords, List, Files, Options, Settings };

// The "On new search" choice for results already in the list.
enum class OnNewSearch { ClearResults, AppendResults, Ask };

// The choice of the three "On new search" buttons: "Clear existing results" first, then "Ask
// what to do"; with neither checked the results are kept.
constexpr OnNewSearch OnNewSearchOf(bool clearChecked, bool askChecked) {
    if (clearChecked) return OnNewSearch::ClearResults;
    return askChecked ? OnNewSearch::Ask : OnNewSearch::AppendResults;
}

// The option fields of the window as they stand now, one struct per tab page. A new
// SearchOptions holds the defaults of the settings table (the filter lists empty; see
// DefaultSearchOptions). The names in brackets are the window's fields, which are also the keys
// of the settings.

// "Search on site"
struct SiteTabOptions {
    std::string startingUrl;  // [ComboBox4]: the field's text; empty while nothing is picked
    // [ComboBox2] "Searching depth:": item 0 all pages, item d + 1 depth d.
    int depthItem = DefaultNumber(SettingKey::ComboBox2);
    bool processExternal = DefaultFlag(SettingKey::CheckBox7);
    int externalDepthItem = DefaultNumber(SettingKey::ComboBox5);  // item d: depth d
    std::string urlMustContain{DefaultText(SettingKey::Edit10)};
    bool urlMustContainAll = DefaultFlag(SettingKey::CheckBox4);
    std::string urlMustNotContain{DefaultText(SettingKey::Edit11)};
    bool urlMustNotContainAll = DefaultFlag(SettingKey::CheckBox5);
};

// "Search using keywords"
struct KeywordsTabOptions {
    std::string allWords{DefaultText(SettingKey::Edit1)};      // "with all of the words"
    std::string exactPhrase{DefaultText(SettingKey::Edit2)};   // "with the exact phrase"
    std::string withoutWords{DefaultText(SettingKey::Edit3)};  // "without the words"
    std::string anyWords{DefaultText(SettingKey::Edit5)};      // "with any of the words"
    std::string siteText{DefaultText(SettingKey::Edit8)};      // "Only return results from ..."
    int engineItem = DefaultNumber(SettingKey::ComboBox6);     // the search engine
    int pagesItem = DefaultNumber(SettingKey::ComboBox8);      // "Pages:"
    int depthItem = DefaultNumber(SettingKey::ComboBox7);      // item d: depth d
    bool usesUrlFilter = DefaultFlag(SettingKey::CheckBox9);
    // The chosen engine's profile lines, as the internal page's field holds them.
    std::vector<std::string> selectedProfile;
};

// "Search in list"
struct ListTabOptions {
    std::vector<std::string> addressList;                  // [Memo1]
    int depthItem = DefaultNumber(SettingKey::ComboBox3);  // as the site tab's depth items
    bool usesUrlFilter = DefaultFlag(SettingKey::CheckBox10);
};

// "Search in files"
struct FilesTabOptions {
    std::vector<std::string> fileList;  // [Memo10]
    bool includeSubfolders = DefaultFlag(SettingKey::CheckBox12);
    std::string location{DefaultText(SettingKey::Edit9)};
    std::string fileType{DefaultText(SettingKey::Edit18)};
    bool skipLargeFiles = DefaultFlag(SettingKey::CheckBox13);
    int sizeLimitKb = DefaultNumber(SettingKey::SpinEdit4);
    bool skipBinaryFiles = DefaultFlag(SettingKey::CheckBox14);
};

// The e-mail filters' switches from the table: [CheckBox2] over [Memo2], [CheckBox3] over
// [Memo3], [CheckBox15] over [Memo12]; the lists empty.
EmailFilterSettings TableEmailFilterSwitches();
// The page content filter from the table: [CheckBox16], [Edit19], [Edit20], [Edit21].
ContentFilterSettings TableContentFilter();

// "Options"
struct OptionsTabOptions {
    bool linkLengthLimitOn = DefaultFlag(SettingKey::CheckBox1);
    int linkLengthLimit = DefaultNumber(SettingKey::SpinEdit3);
    EmailFilterSettings emailFilters = TableEmailFilterSwitches();
    bool showRecentAddresses = DefaultFlag(SettingKey::CheckBox8);
    // [RadioButton1], [RadioButton2], [RadioButton3]
    OnNewSearch onNewSearch =
        OnNewSearchOf(DefaultFlag(SettingKey::RadioButton1), DefaultFlag(SettingKey::RadioButton3));
    bool siteFilterOn = DefaultFlag(SettingKey::CheckBox11);
    SubstringList siteFilter;  // [Memo9]
    ContentFilterSettings contentFilter = TableContentFilter();
};

// "Settings"
struct SettingsTabOptions {
    int timeoutSeconds = DefaultNumber(SettingKey::SpinEdit1);
    int maxThreads = DefaultNumber(SettingKey::SpinEdit2);
    // [ComboBox1] "Identify as:", the text of the field.
    std::string agent{ItemText(SettingKey::ComboBox1, DefaultNumber(SettingKey::ComboBox1))};
    bool useProxy = DefaultFlag(SettingKey::CheckBox6);
    std::string proxyHost{DefaultText(SettingKey::Edit12)};
    std::string proxyPort{DefaultText(SettingKey::Edit13)};
    std::string proxyUsername{DefaultText(SettingKey::Edit14)};
    std::string proxyPassword{DefaultText(SettingKey::Edit15)};
    std::string siteUsername{DefaultText(SettingKey::Edit16)};
    std::string sitePassword{DefaultText(SettingKey::Edit17)};
    bool autoSave = DefaultFlag(SettingKey::CheckBox17);
    int autoSaveMinutes = DefaultNumber(SettingKey::SpinEdit5);
};

struct SearchOptions {
    SearchTab activeTab = SearchTab::Site;
    SiteTabOptions site;
    KeywordsTabOptions keywords;
    ListTabOptions list;
    FilesTabOptions files;
    OptionsTabOptions options;
    SettingsTabOptions settings;
};

// The options as a new installation has them: the table's defaults and the built-in filter
// lists.
SearchOptions DefaultSearchOptions();

}  // namespace tolvane
