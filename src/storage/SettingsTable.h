#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tolvane {

// Every option field of the main window whose value persists between runs, named after the
// field. The names are also the keys of the settings file. The order is the table's: the pages
// in tab order and, on a page, the fields in the order they were placed, which is the order in
// which a load applies them.
enum class SettingKey : std::uint8_t {
    // "Search on site"
    UrlMustContain,
    UrlMustNotContain,
    UrlMustContainAll,
    UrlMustNotContainAll,
    SiteDepth,
    ProcessExternalLinks,
    ExternalDepth,
    StartingUrl,
    // "Search using keywords"
    AllWords,
    ExactPhrase,
    WithoutWords,
    AnyWords,
    ResultsFromSite,
    EngineChoice,
    ResultPageCount,
    KeywordsDepth,
    KeywordsUseUrlFilter,
    // "Search in list"
    ListDepth,
    ListUseUrlFilter,
    // "Search in files"
    IncludeSubfolders,
    FolderLocation,
    FileMask,
    SkipLargeFiles,
    FileSizeLimitKb,
    SkipBinaryFiles,
    // "Options"
    LinkLengthLimitOn,
    LinkLengthLimit,
    ExcludeUserNames,
    ExcludeDomains,
    RequireDomains,
    ShowRecentAddresses,
    OnNewSearchClear,
    OnNewSearchAppend,
    OnNewSearchAsk,
    SiteFilterOn,
    ContentAllWords,
    ContentAnyWords,
    ContentExactPhrase,
    ContentFilterOn,
    // "Settings"
    TimeoutSeconds,
    MaxThreads,
    BrowserIdentity,
    UseProxy,
    ProxyHost,
    ProxyPort,
    ProxyUsername,
    ProxyPassword,
    SiteUsername,
    SitePassword,
    AutoSaveOn,
    AutoSaveMinutes,
    // The second internal page
    KeywordQueryText,
    // Settings added since, kept in a file of their own (see SettingFile)
    FindHiddenAddresses,
    CheckMailDomains,
    // "Polite crawling"
    ObeyRobots,
    PerHostRequests,
    HostDelayMs,
    RetryBusy,
    ReadSitemaps,
    CaseSensitivePaths,
    SkipJunkAddresses,
    FindInternationalAddresses,
};

inline constexpr std::size_t kSettingCount = 62;

// Flag: a check box or radio button. Number: a number field with arrows and a range. Text: a
// one-line text field. Choice: a drop-down list, whose value is the index of its item.
enum class SettingKind : std::uint8_t { Flag, Number, Text, Choice };

// The tab page a setting stands on.
enum class SettingPage : std::uint8_t { Site, Keywords, List, Files, Options, Settings, Internal };

// A secret never reaches the settings file; it is kept in the credential store.
enum class SettingSecrecy : std::uint8_t { Plain, Secret };

// The file a setting is kept in: "optset.dat", whose keys and rules stay as they have always
// been, or the file of the settings added since ("options.txt"), read by the same rules.
enum class SettingFile : std::uint8_t { Classic, Added };

// Radio buttons of one group: checking one unchecks the others.
enum class RadioGroup : std::uint8_t { None, OnNewSearch };

// Where a drop-down's items come from: the table's list, or the recent starting addresses.
enum class ChoiceItems : std::uint8_t { Fixed, RecentAddresses };

struct SettingRange {
    int minimum = 0;
    int maximum = 0;
};

// The option of tolvane-cli that does nothing but set the setting: a flag's option checks its
// box, a number's takes a value within its range, a text's takes any text. The value name and
// the help (lines after the first separated by "\n") may hold the fields tolvane-cli fills in
// from this table: "{range}", "{default}", "{default:KEY}". No name: no such option.
struct SettingOption {
    std::string_view name;  // "--threads"
    std::string_view valueName;
    std::string_view help;
};

struct SettingDefinition {
    SettingKey id{};
    std::string_view key;
    SettingKind kind = SettingKind::Text;
    SettingPage page = SettingPage::Site;
    // Flag: 1 checked, 0 unchecked; number: the value; choice: the item index, -1 for none.
    int defaultNumber = 0;
    std::string_view defaultText;  // text settings only
    SettingRange range;            // number settings only
    // The label or check box text the window shows for the field; empty when it has none.
    std::string_view caption;
    // The unit shown after a number field.
    std::string_view unit;
    // The tip the window shows when the mouse rests on the field; empty when it has none.
    std::string_view hint;
    std::span<const std::string_view> items;  // fixed choice items
    ChoiceItems itemSource = ChoiceItems::Fixed;
    // An editable drop-down also takes typed text, which is no item (index -1).
    bool editable = false;
    SettingSecrecy secrecy = SettingSecrecy::Plain;
    RadioGroup radioGroup = RadioGroup::None;
    SettingFile file = SettingFile::Classic;
    SettingOption option;
};

// The depth choices of the site and list pages: item 0 is no limit, item d + 1 is depth d.
inline constexpr std::string_view kLongDepthItems[] = {
    "All pages (no depth limit)",
    "Only first page (depth 0)",
    "First page and sublinks (depth 1)",
    "Depth 2",
    "Depth 3",
    "Depth 4",
    "Depth 5",
    "Depth 6",
    "Depth 7",
    "Depth 8",
    "Depth 9",
    "Depth 10",
};
// The depth choices of the keyword page and of external links: item d is depth d.
inline constexpr std::span<const std::string_view> kShortDepthItems =
    std::span<const std::string_view>(kLongDepthItems).subspan(1);

// The search engines offered, sorted as the drop-down shows them.
inline constexpr std::string_view kSearchEngineItems[] = {
    "AltaVista", "AskEngine", "AskJeeves", "Euroseek", "Google", "Yahoo",
};

inline constexpr std::string_view kResultPageItems[] = {
    "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000",
};

// The browser identities of "Identify as:".
inline constexpr std::string_view kBrowserIdentityItems[] = {
    "Mozilla/3.0 (compatible)",
    "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; bgft)",
    "Mozilla/5.0 (Macintosh; U; PPC Mac OS X; en-us) AppleWebKit/xxx.x (KHTML like Gecko) "
    "Safari/12x.x",
    "Opera/5.0 (Linux 2.0.38 i386; U) [en]",
    "Opera/9.20 (Windows NT 5.1; U; en)",
};

namespace settings_rows {

constexpr SettingDefinition Row(SettingKey id, std::string_view key, SettingKind kind,
                                SettingPage page, std::string_view caption) {
    SettingDefinition row;
    row.id = id;
    row.key = key;
    row.kind = kind;
    row.page = page;
    row.caption = caption;
    return row;
}

constexpr SettingDefinition Flag(SettingKey id, std::string_view key, SettingPage page,
                                 bool checked, std::string_view caption) {
    SettingDefinition row = Row(id, key, SettingKind::Flag, page, caption);
    row.defaultNumber = checked ? 1 : 0;
    return row;
}

constexpr SettingDefinition Radio(SettingKey id, std::string_view key, SettingPage page,
                                  RadioGroup group, bool checked, std::string_view caption) {
    SettingDefinition row = Flag(id, key, page, checked, caption);
    row.radioGroup = group;
    return row;
}

constexpr SettingDefinition Number(SettingKey id, std::string_view key, SettingPage page, int value,
                                   SettingRange range, std::string_view caption,
                                   std::string_view unit) {
    SettingDefinition row = Row(id, key, SettingKind::Number, page, caption);
    row.defaultNumber = value;
    row.range = range;
    row.unit = unit;
    return row;
}

constexpr SettingDefinition Text(SettingKey id, std::string_view key, SettingPage page,
                                 std::string_view value, std::string_view caption) {
    SettingDefinition row = Row(id, key, SettingKind::Text, page, caption);
    row.defaultText = value;
    return row;
}

constexpr SettingDefinition Secret(SettingKey id, std::string_view key, SettingPage page,
                                   std::string_view caption) {
    SettingDefinition row = Text(id, key, page, "", caption);
    row.secrecy = SettingSecrecy::Secret;
    return row;
}

constexpr SettingDefinition Choice(SettingKey id, std::string_view key, SettingPage page, int item,
                                   std::string_view caption,
                                   std::span<const std::string_view> items) {
    SettingDefinition row = Row(id, key, SettingKind::Choice, page, caption);
    row.defaultNumber = item;
    row.items = items;
    return row;
}

constexpr SettingDefinition Editable(SettingDefinition row) {
    row.editable = true;
    return row;
}

constexpr SettingDefinition Hinted(SettingDefinition row, std::string_view hint) {
    row.hint = hint;
    return row;
}

constexpr SettingDefinition Added(SettingDefinition row) {
    row.file = SettingFile::Added;
    return row;
}

constexpr SettingDefinition Optioned(SettingDefinition row, std::string_view name,
                                     std::string_view valueName, std::string_view help) {
    row.option = SettingOption{name, valueName, help};
    return row;
}

// A flag's option is a switch: it takes no value.
constexpr SettingDefinition Switched(SettingDefinition row, std::string_view name,
                                     std::string_view help) {
    return Optioned(row, name, "", help);
}

}  // namespace settings_rows

// The settings, one row per SettingKey in its order. Every default and range of the program
// comes from here: the window's fields, the engine's limits and the command line's options.
inline constexpr std::array<SettingDefinition, kSettingCount> kSettingsTable = [] {
    using enum SettingKey;
    using settings_rows::Added;
    using settings_rows::Choice;
    using settings_rows::Editable;
    using settings_rows::Flag;
    using settings_rows::Hinted;
    using settings_rows::Number;
    using settings_rows::Optioned;
    using settings_rows::Radio;
    using settings_rows::Secret;
    using settings_rows::Switched;
    using settings_rows::Text;
    constexpr auto kSite = SettingPage::Site;
    constexpr auto kKeywords = SettingPage::Keywords;
    constexpr auto kList = SettingPage::List;
    constexpr auto kFiles = SettingPage::Files;
    constexpr auto kOptions = SettingPage::Options;
    constexpr auto kSettings = SettingPage::Settings;
    constexpr auto kOnNewSearch = RadioGroup::OnNewSearch;
    constexpr std::string_view kAllWordsSwitch = "All words (checked)    Any (unchecked)";
    constexpr std::string_view kUseUrlFilter = "Use URL filter from \"Search on site\" page";
    constexpr std::string_view kDepthHint = "Set how deep to search for E-mails";

    SettingDefinition startingUrl =
        Editable(Choice(StartingUrl, "ComboBox4", kSite, -1, "Starting URL:", {}));
    startingUrl.itemSource = ChoiceItems::RecentAddresses;

    return std::array<SettingDefinition, kSettingCount>{
        Optioned(Text(UrlMustContain, "Edit10", kSite, "", "URL must contain:"), "--url-contain",
                 "\"W...\"", "follow only links containing any of the words"),
        Optioned(Text(UrlMustNotContain, "Edit11", kSite, "", "URL must not contain:"),
                 "--url-not-contain", "\"W...\"", "never follow links containing any of the words"),
        Switched(Flag(UrlMustContainAll, "CheckBox4", kSite, false, kAllWordsSwitch),
                 "--all-contain", "... containing all of them"),
        Switched(Flag(UrlMustNotContainAll, "CheckBox5", kSite, false, kAllWordsSwitch),
                 "--all-not-contain", "... containing all of them"),
        Hinted(Choice(SiteDepth, "ComboBox2", kSite, 0, "Searching depth:", kLongDepthItems),
               kDepthHint),
        Switched(
            Hinted(Flag(ProcessExternalLinks, "CheckBox7", kSite, false, "Process external links"),
                   "To process all links,not only the ones which belongs to URL entered.(Can be "
                   "time consuming)"),
            "--external", "also follow links that leave the site"),
        Hinted(Choice(ExternalDepth, "ComboBox5", kSite, 0,
                      "Searching depth for external links:", kShortDepthItems),
               "Set how deep to search for E-mails on external sites"),
        startingUrl,

        Optioned(Text(AllWords, "Edit1", kKeywords, "", "with all of the words"), "--all", "TEXT",
                 "with all of the words"),
        Optioned(Text(ExactPhrase, "Edit2", kKeywords, "", "with the exact phrase"), "--phrase",
                 "TEXT", "with the exact phrase"),
        Optioned(Text(WithoutWords, "Edit3", kKeywords, "", "without the words"), "--without",
                 "TEXT", "without the words"),
        Optioned(Text(AnyWords, "Edit5", kKeywords, "", "with any of the words"), "--any", "TEXT",
                 "with any of the words"),
        Optioned(
            Text(ResultsFromSite, "Edit8", kKeywords, "", "Only return results from this site"),
            "--site", "TEXT", "only return results from this site"),
        Hinted(Choice(EngineChoice, "ComboBox6", kKeywords, 4, "", kSearchEngineItems),
               "Which search engine to use for retrieving pages with keywords specified"),
        Hinted(Choice(ResultPageCount, "ComboBox8", kKeywords, 0, "Pages:", kResultPageItems),
               "How many pages to retrieve (approx.)"),
        Hinted(
            Choice(KeywordsDepth, "ComboBox7", kKeywords, 0, "Searching depth:", kShortDepthItems),
            kDepthHint),
        Flag(KeywordsUseUrlFilter, "CheckBox9", kKeywords, false, kUseUrlFilter),

        Hinted(Choice(ListDepth, "ComboBox3", kList, 1, "Searching depth:", kLongDepthItems),
               kDepthHint),
        Flag(ListUseUrlFilter, "CheckBox10", kList, false, kUseUrlFilter),

        Switched(Flag(IncludeSubfolders, "CheckBox12", kFiles, false, "Include subfolders"),
                 "--subfolders", "the folder scan also goes through the subfolders"),
        Optioned(Text(FolderLocation, "Edit9", kFiles, "", "Location:"), "--folder", "\"DIR;...\"",
                 "also scan the files a folder scan finds in these folders,\n"
                 "after the PATHs given"),
        Optioned(Text(FileMask, "Edit18", kFiles, "*.txt", "File type:"), "--mask", "\"MASK;...\"",
                 "the folder scan takes files whose names match a mask ({default})"),
        Flag(SkipLargeFiles, "CheckBox13", kFiles, true, "Skip files larger than"),
        Number(FileSizeLimitKb, "SpinEdit4", kFiles, 3000, {5, 10000000}, "", "Kb"),
        Flag(SkipBinaryFiles, "CheckBox14", kFiles, true,
             "Don't search in binary files (images,music,programs...)"),

        Flag(LinkLengthLimitOn, "CheckBox1", kOptions, false, "Skip link if longer then"),
        Number(LinkLengthLimit, "SpinEdit3", kOptions, 256, {20, 9000}, "", "characters"),
        Flag(ExcludeUserNames, "CheckBox2", kOptions, true, "E-mail user name must NOT contain:"),
        Flag(ExcludeDomains, "CheckBox3", kOptions, true, "E-mail domain must NOT contain:"),
        Flag(RequireDomains, "CheckBox15", kOptions, false, "E-mail domain must  contain:"),
        Flag(ShowRecentAddresses, "CheckBox8", kOptions, true,
             "Show recent addresses in Starting URL field"),
        Radio(OnNewSearchClear, "RadioButton1", kOptions, kOnNewSearch, false,
              "Clear existing results"),
        Radio(OnNewSearchAppend, "RadioButton2", kOptions, kOnNewSearch, false,
              "Append to existing results"),
        Radio(OnNewSearchAsk, "RadioButton3", kOptions, kOnNewSearch, true, "Ask what to do"),
        Flag(SiteFilterOn, "CheckBox11", kOptions, true, "Do not search for E-mails on:"),
        Text(ContentAllWords, "Edit19", kOptions, "", "with all of the words"),
        Text(ContentAnyWords, "Edit20", kOptions, "", "with any of the words"),
        Text(ContentExactPhrase, "Edit21", kOptions, "", "with the exact phrase"),
        Flag(ContentFilterOn, "CheckBox16", kOptions, false, "Search only on pages:"),

        Optioned(Hinted(Number(TimeoutSeconds, "SpinEdit1", kSettings, 60, {5, 300},
                               "Timeout (seconds):", ""),
                        "To abort thread that show no activity for longer time"),
                 "--timeout", "{range}", "seconds before a download is abandoned ({default})"),
        Optioned(Hinted(Number(MaxThreads, "SpinEdit2", kSettings, 10, {1, 30},
                               "Max threads to run:", ""),
                        "How many pages are processed simultaneously.Too many threads can slowdown "
                        "computer.Optimal is 10 threads"),
                 "--threads", "{range}", "simultaneous downloads ({default})"),
        Hinted(Editable(Choice(BrowserIdentity, "ComboBox1", kSettings, 1,
                               "Identify as:", kBrowserIdentityItems)),
               "How web server sees you"),
        Flag(UseProxy, "CheckBox6", kSettings, false, "Use proxy"),
        Text(ProxyHost, "Edit12", kSettings, "", "Proxy:"),
        Text(ProxyPort, "Edit13", kSettings, "80", "Port"),
        Optioned(Text(ProxyUsername, "Edit14", kSettings, "", "Proxy username:"), "--proxy-user",
                 "U", "the proxy user name"),
        Secret(ProxyPassword, "Edit15", kSettings, "Proxy password:"),
        Optioned(Text(SiteUsername, "Edit16", kSettings, "", "Username:"), "--user", "U",
                 "the user name for the starting sites"),
        Secret(SitePassword, "Edit17", kSettings, "Password:"),
        Flag(AutoSaveOn, "CheckBox17", kSettings, false, "Auto save results every"),
        Number(AutoSaveMinutes, "SpinEdit5", kSettings, 10, {5, 60}, "", "minutes"),

        Text(KeywordQueryText, "Edit4", SettingPage::Internal, "Edit4", ""),

        Switched(Added(Flag(FindHiddenAddresses, "FindHiddenAddresses", kOptions, false,
                            "Find hidden addresses")),
                 "--find-hidden",
                 "also find the addresses pages hide from harvesters: character\n"
                 "references, comments and tags inside an address, [at] and [dot],\n"
                 "spelled-out words (anna at example dot com), data- attribute\n"
                 "pairs, JSON-LD, and the e-mail protection of Cloudflare"),
        Switched(Added(Flag(CheckMailDomains, "CheckMailDomains", kOptions, false,
                            "Check mail domains")),
                 "--check-domains",
                 "check whether each address's domain can receive mail; the\n"
                 "status (mx, implicit, null-mx, no-mail, no-domain, unknown)\n"
                 "fills the fifth CSV field, a fifth rows column and jsonl's\n"
                 "domain; a row is printed once its domain has answered"),

        Switched(Added(Flag(ObeyRobots, "ObeyRobots", kOptions, false, "Obey robots.txt")),
                 "--obey-robots",
                 "read each site's robots.txt before its first page and skip\n"
                 "the pages it disallows to Tolvane; its Crawl-delay spaces the\n"
                 "requests to the host (at most 30 s)"),
        Optioned(Added(Number(PerHostRequests, "PerHostRequests", kOptions, 0, {0, 30},
                              "Requests at once per host:", "(0: no limit)")),
                 "--per-host", "{range}",
                 "at most N requests at once to one host (0, the default: no limit)"),
        Optioned(Added(Number(HostDelayMs, "HostDelayMs", kOptions, 0, {0, 60000},
                              "Delay per host:", "ms")),
                 "--delay", "MS",
                 "at least MS milliseconds between two requests to one host\n"
                 "({range}, {default} without the option)"),
        Switched(Added(Flag(RetryBusy, "RetryBusy", kOptions, false, "Retry busy servers later")),
                 "--retry-busy",
                 "fetch a page answered 429 or 503 again after its Retry-After\n"
                 "(5 s doubling when it names none; at most 120 s, 3 retries)"),
        Switched(Added(Flag(ReadSitemaps, "ReadSitemaps", kOptions, false, "Read sitemaps")),
                 "--sitemaps",
                 "also crawl the pages the starting sites list in their sitemaps\n"
                 "(robots.txt's Sitemap lines and /sitemap.xml)"),
        Switched(Added(Flag(CaseSensitivePaths, "CaseSensitivePaths", kOptions, false,
                            "Letter case matters in page addresses")),
                 "--case-sensitive-paths",
                 "letter case matters in the path and query of page addresses,\n"
                 "so FAQ.html and faq.html are two pages"),
        Switched(Added(Flag(SkipJunkAddresses, "SkipJunkAddresses", kOptions, false,
                            "Skip placeholder and machine addresses")),
                 "--skip-junk",
                 "drop addresses that are no mailbox: placeholders of forms\n"
                 "(name@domain.com), reserved domains (example.com, *.test),\n"
                 "machine keys and error-reporting hosts, user@host:path,\n"
                 "name@1.2.3, @handles, URL user names and logo@2x.png; stderr\n"
                 "tells at the end how many were dropped, and why"),
        Switched(Added(Flag(FindInternationalAddresses, "FindInternationalAddresses", kOptions,
                            false, "Find international addresses")),
                 "--international",
                 "also find the addresses written in other scripts\n"
                 "(müller@bücher.de), and show every domain in Unicode:\n"
                 "info@xn--bcher-kva.de is info@bücher.de"),
    };
}();

constexpr const SettingDefinition& Setting(SettingKey key) {
    return kSettingsTable[static_cast<std::size_t>(key)];
}

// The default of a flag, number or choice setting.
constexpr int DefaultNumber(SettingKey key) {
    return Setting(key).defaultNumber;
}
constexpr bool DefaultFlag(SettingKey key) {
    return Setting(key).defaultNumber != 0;
}
constexpr std::string_view DefaultText(SettingKey key) {
    return Setting(key).defaultText;
}
constexpr SettingRange RangeOf(SettingKey key) {
    return Setting(key).range;
}

// The text of a fixed choice's item; empty for -1 and any index outside the items.
constexpr std::string_view ItemText(SettingKey key, int item) {
    const std::span<const std::string_view> items = Setting(key).items;
    if (item < 0 || static_cast<std::size_t>(item) >= items.size()) return {};
    return items[static_cast<std::size_t>(item)];
}

// The setting of a key, compared without regard to letter case.
std::optional<SettingKey> FindSetting(std::string_view key);

}  // namespace tolvane
