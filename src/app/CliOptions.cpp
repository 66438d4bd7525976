/*
 * Defines the command-line options and how each is applied. Each CliOption row carries a name, a
 * value name, help text, a setting, the scope of commands that take it, and an apply function that
 * writes the value into an OptionTarget's settings, crawl command, format or output file. Rows for
 * plain settings are made from the settings table, and static_asserts check at build time that
 * their value handling fits the setting's kind and that help placeholders resolve. InScope and
 * FindCliOption decide which row an argument names for a command; ApplyOptionUses replays recorded
 * uses onto a command.
 */
#include "app/CliOptions.h"

#include <algorithm>

#include "app/DomainCheckArguments.h"
#include "app/HelpPlaceholders.h"
#include "app/OptionValues.h"

namespace tolvane::cli {

namespace {

using Result = OptionResult;

// The reader of an option that does nothing but set its setting, as the setting's kind says;
// a drop-down's items need a reader of their own.
constexpr ApplyOption SettingReader(SettingKey key) {
    // A flag setting's option becomes a switch read by ApplyCheck; a number's option is read by
    // ApplyNumber.
    switch (Setting(key).kind) {
        case SettingKind::Flag:
            return ApplyCheck;
        case SettingKind::Number:
            return ApplyNumber;
        case SettingKind::Text:
            return ApplyText;
        case SettingKind::Choice:
            // No generic reader fits a drop-down; the static_assert below keeps any such row from
            // being made this way.
            return nullptr;
    }
    // Reached only for a value outside the enumerators.
    return nullptr;
}

// The options of the settings table are read by their setting's kind: a flag's is a switch, a
// number's or a text's takes a value, and a drop-down's items need a reader of their own.
constexpr bool SettingOptionsFitTheirKinds() {
    // Walks the whole settings table, not just the keys used below, so every setting that names an
    // option must fit; a failure stops the build.
    for (const SettingDefinition& setting : kSettingsTable) {
        if (setting.option.name.empty()) continue;
        if (setting.kind == SettingKind::Choice) return false;
        // A value name must be present exactly when the kind is not Flag, since ReadArguments
        // takes a value only when valueName is non-empty.
        if (setting.option.valueName.empty() != (setting.kind == SettingKind::Flag)) return false;
    }
    return true;
}
static_assert(SettingOptionsFitTheirKinds());

// An option that only sets its setting: its name, value name and help are the setting's row of
// the settings table, and the setting's kind says how its value is read.
constexpr CliOption SettingOption(SettingKey key, OptionScope scope) {
    const tolvane::SettingOption& option = Setting(key).option;
    // With the checks above, a named row made here has a non-null reader; a setting without an
    // option name would give an empty name, which OptionsAreWellFormed rejects.
    return CliOption{option.name, option.valueName, option.help, key, scope, SettingReader(key)};
}

constexpr auto kFiles = OptionScope::Files;
constexpr auto kCrawl = OptionScope::Crawl;
constexpr auto kBoth = OptionScope::FilesAndCrawl;
constexpr auto kSearches = OptionScope::Searches;
constexpr auto kKeywords = OptionScope::Keywords;

// FindCliOption takes the first row with the name in scope, so row order decides between rows
// sharing a name; CliUsage's keywords section also lists rows in this order.
constexpr CliOption kOptionTable[] = {
    {"--include-binary", "",
     "scan the whole of each file; by default a file is read only\n"
     "up to its first zero byte, so images and programs yield nothing",
     SettingKey::SkipBinaryFiles, kFiles,
     [](const CliOption& o, const std::string&, OptionTarget& t) -> Result {
         // Clears SkipBinaryFiles, the row's setting: the option names the opposite of the flag.
         SettingsOf(t).SetFlag(*o.setting, false);
         return std::nullopt;
     }},
    SettingOption(SettingKey::FolderLocation, kFiles),
    SettingOption(SettingKey::FileMask, kFiles),
    SettingOption(SettingKey::IncludeSubfolders, kFiles),
    {"--max-kb", "N",
     "the folder scan skips files larger than N x 1000 bytes\n({range}, {default} without the "
     "option)",
     SettingKey::FileSizeLimitKb, kFiles,
     [](const CliOption& o, const std::string& v, OptionTarget& t) {
         // SkipLargeFiles is passed along with the row's FileSizeLimitKb setting for
         // ApplyCheckedNumber to use.
         return ApplyCheckedNumber(o, v, t, SettingKey::SkipLargeFiles);
     }},
    {"--format", "FORMAT",
     "the form of the results, the first four as the \"Save\" menu\n"
     "writes them:\n"
     "csv: a line of the results CSV file per address (default);\n"
     "lines: the addresses, one per line;\n"
     "comma: the addresses on one line, separated by commas,\n"
     "printed when the search ends;\n"
     "rows: address, title, location and caption, tab separated;\n"
     "jsonl: a JSON object per address (email, title, location,\n"
     "caption), one per line",
     std::nullopt, kBoth, ApplyFormat},
    SettingOption(SettingKey::FindHiddenAddresses, kSearches),
    SettingOption(SettingKey::CheckMailDomains, kSearches),
    SettingOption(SettingKey::SkipJunkAddresses, kSearches),
    SettingOption(SettingKey::FindInternationalAddresses, kSearches),
    {"--keep-dropped", "",
     "with --skip-junk and --format jsonl: print the dropped addresses\n"
     "too, each with a \"dropped\" member naming why (\"placeholder\",\n"
     "\"machine key\", ...); they are still not counted as found",
     std::nullopt, kSearches,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         // Searches and Crawl rows reach only the files, site, list, keywords and warc commands,
         // whose targets all point at a crawl command, so t.crawl is set here.
         t.crawl->keepDropped = true;
         return std::nullopt;
     }},
    {"--dns-server", "HOST:PORT",
     "with --check-domains: the resolver to ask (an IPv4 address, or\n"
     "an IPv6 address in brackets); the system's resolvers without it",
     std::nullopt, kSearches,
     [](const CliOption& o, const std::string& v, OptionTarget& t) -> Result {
         // Checked while the line is read, so a bad resolver is a usage fault before anything
         // runs.
         if (!IsDnsServer(v)) {
             return BadValue(o, v, "HOST:PORT, an IPv4 address or an IPv6 address in brackets");
         }
         t.crawl->dnsServer = v;
         return std::nullopt;
     }},
    {"--output", "FILE",
     "write the results to FILE when the search ends (also when\n"
     "a signal stops it) instead of printing them",
     std::nullopt, kBoth, ApplyOutput},
    SettingOption(SettingKey::AllWords, kKeywords),
    SettingOption(SettingKey::ExactPhrase, kKeywords),
    SettingOption(SettingKey::AnyWords, kKeywords),
    SettingOption(SettingKey::WithoutWords, kKeywords),
    SettingOption(SettingKey::ResultsFromSite, kKeywords),
    {"--engine", "NAME", "the search engine, a section of the profile text ({item})",
     SettingKey::EngineChoice, kKeywords, ApplyEngine},
    {"--pages", "{items}", "results wanted, in steps of 100 ({item})", SettingKey::ResultPageCount,
     kKeywords, ApplyPages},
    {"--profiles", "FILE",
     "the search-engine profile text to use instead of the\n"
     "program folder's searchengines.txt or the built-in one",
     std::nullopt, kKeywords,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         t.crawl->profilesFile = v;
         return std::nullopt;
     }},
    {"--depth", "all|{range}",
     "searching depth (site: {default}, list: {default:ComboBox3},\n"
     "keywords: {default:ComboBox7}, where all is not offered)",
     SettingKey::SiteDepth, kCrawl, ApplyDepth},
    SettingOption(SettingKey::ProcessExternalLinks, kCrawl),
    {"--external-depth", "{range}", "searching depth for external links ({default})",
     SettingKey::ExternalDepth, kCrawl, ApplyExternalDepth},
    SettingOption(SettingKey::UrlMustContain, kCrawl),
    SettingOption(SettingKey::UrlMustContainAll, kCrawl),
    SettingOption(SettingKey::UrlMustNotContain, kCrawl),
    SettingOption(SettingKey::UrlMustNotContainAll, kCrawl),
    {"--use-url-filter", "", "apply the two word lists in a list or keyword search too",
     SettingKey::ListUseUrlFilter, kCrawl,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         // One option serves both list and keyword searches: it sets KeywordsUseUrlFilter when
         // IsKeywordSearch holds, and otherwise ListUseUrlFilter, the row's own setting.
         SettingsOf(t).SetFlag(
             IsKeywordSearch(t) ? SettingKey::KeywordsUseUrlFilter : SettingKey::ListUseUrlFilter,
             true);
         return std::nullopt;
     }},
    {"--max-link-length", "N", "skip links longer than N characters ({range})",
     SettingKey::LinkLengthLimit, kCrawl,
     [](const CliOption& o, const std::string& v, OptionTarget& t) {
         return ApplyCheckedNumber(o, v, t, SettingKey::LinkLengthLimitOn);
     }},
    SettingOption(SettingKey::MaxThreads, kCrawl),
    SettingOption(SettingKey::TimeoutSeconds, kCrawl),
    {"--agent", "TEXT", "the User-Agent to send", SettingKey::BrowserIdentity, kCrawl, ApplyAgent},
    {"--proxy", "HOST:PORT",
     "fetch through an HTTP proxy; socks5h://HOST:PORT\n"
     "(or socks5://, socks4a://, socks4://) names a SOCKS proxy",
     SettingKey::UseProxy, kCrawl, ApplyProxy},
    SettingOption(SettingKey::ObeyRobots, kCrawl),
    SettingOption(SettingKey::PerHostRequests, kCrawl),
    SettingOption(SettingKey::HostDelayMs, kCrawl),
    SettingOption(SettingKey::RetryBusy, kCrawl),
    {"--polite", "", "--obey-robots --per-host 2 --retry-busy", std::nullopt, kCrawl,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         // Uses are applied in line order, so a later option on one of these settings wins:
         // "--polite --per-host 4" ends with 4, and the reverse order ends with 2.
         Settings& settings = SettingsOf(t);
         settings.SetFlag(SettingKey::ObeyRobots, true);
         settings.SetNumber(SettingKey::PerHostRequests, 2);
         settings.SetFlag(SettingKey::RetryBusy, true);
         return std::nullopt;
     }},
    SettingOption(SettingKey::ReadSitemaps, kCrawl),
    SettingOption(SettingKey::CaseSensitivePaths, kCrawl),
    {"--state", "FILE",
     "write the crawl's progress (queue, pages fetched, rows found)\n"
     "to FILE every 5 s and at a stop by signal, for --resume",
     std::nullopt, kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         // Only the path is kept on the command here.
         t.crawl->stateFile = v;
         return std::nullopt;
     }},
    {"--resume", "FILE",
     "go on with the crawl whose progress FILE holds (the same command\n"
     "and target): fetched pages are not fetched again, and addresses\n"
     "reported are not reported again (--output gets them all)",
     std::nullopt, kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         t.crawl->resumeFile = v;
         return std::nullopt;
     }},
    SettingOption(SettingKey::ProxyUsername, kCrawl),
    SettingOption(SettingKey::SiteUsername, kCrawl),
    {"--password-stdin", "", "read the site password from the first line of stdin",
     SettingKey::SitePassword, kCrawl,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         // Only a flag is set; the password itself is not read here.
         t.crawl->passwordFromStdin = true;
         return std::nullopt;
     }},
    {"--proxy-password-stdin", "", "read the proxy password from the next line of stdin",
     SettingKey::ProxyPassword, kCrawl,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         t.crawl->proxyPasswordFromStdin = true;
         return std::nullopt;
     }},
    {"--content-all", "\"W...\"", "take addresses only from pages with all of the words",
     SettingKey::ContentAllWords, kCrawl, ApplyContentWords},
    {"--content-any", "\"W...\"", "... with any of the words", SettingKey::ContentAnyWords, kCrawl,
     ApplyContentWords},
    {"--content-phrase", "\"P\"", "... with the exact phrase", SettingKey::ContentExactPhrase,
     kCrawl, ApplyContentWords},
    {"--user-filter", "FILE", "lines an address's user name must not contain", std::nullopt, kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         t.crawl->userFilterFile = v;
         return std::nullopt;
     }},
    {"--domain-filter", "FILE", "lines an address's domain must not contain", std::nullopt, kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         t.crawl->domainFilterFile = v;
         return std::nullopt;
     }},
    {"--domain-include", "FILE", "lines of which an address's domain must contain one",
     SettingKey::RequireDomains, kCrawl,
     [](const CliOption& o, const std::string& v, OptionTarget& t) -> Result {
         t.crawl->domainIncludeFile = v;
         // Naming an include file also turns on RequireDomains, the row's setting.
         SettingsOf(t).SetFlag(*o.setting, true);
         return std::nullopt;
     }},
    {"--site-filter", "FILE", "lines of addresses whose pages are never fetched", std::nullopt,
     kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         t.crawl->siteFilterFile = v;
         return std::nullopt;
     }},
    {"--saved-settings", "",
     "start from the settings and filter lists the window saved;\n"
     "the options given here override them",
     std::nullopt, kCrawl,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         // Only marks the command; ApplyOptionUses is what lets the options of the line override
         // what was saved.
         t.crawl->savedSettings = true;
         return std::nullopt;
     }},
};

// Every option has a name, and every field of a value name or help can be filled in from the
// settings table, so that the help never looks up a setting that is not there.
constexpr bool OptionsAreWellFormed() {
    for (const CliOption& option : kOptionTable) {
        if (option.name.empty()) return false;
        if (!PlaceholdersResolve(option.valueName, option.setting) ||
            !PlaceholdersResolve(option.help, option.setting))
            return false;
    }
    return true;
}
static_assert(OptionsAreWellFormed());

// The crawl options that act on a page once it is read, which reading an archive takes too.
constexpr std::string_view kHarvestingOptions[] = {
    "--content-all",   "--content-any",    "--content-phrase", "--user-filter",
    "--domain-filter", "--domain-include", "--site-filter",    "--saved-settings",
    "--find-hidden",   "--skip-junk",      "--keep-dropped",
};

bool IsHarvestingOption(const CliOption& option) {
    // Matched by name, so these strings must equal the rows' names; a renamed option left out of
    // this list no longer works with warc.
    return std::find(std::begin(kHarvestingOptions), std::end(kHarvestingOptions), option.name) !=
           std::end(kHarvestingOptions);
}

}  // namespace

bool InScope(const CliOption& option, OptionScope command) {
    // --format (FilesAndCrawl) is taken by every command, merge included; --depth (Crawl) is taken
    // by site, list and keywords, but not by files, warc or merge.
    switch (option.scope) {
        case OptionScope::FilesAndCrawl:
            return true;
        case OptionScope::Searches:
            return command == OptionScope::Files || command == OptionScope::Crawl ||
                   command == OptionScope::Keywords ||
                   (command == OptionScope::Warc && IsHarvestingOption(option));
        case OptionScope::Crawl:
            return command == OptionScope::Crawl || command == OptionScope::Keywords ||
                   (command == OptionScope::Warc && IsHarvestingOption(option));
        default:
            // Files, Keywords, Warc and Merge rows belong to exactly their own command.
            return option.scope == command;
    }
}

const std::span<const CliOption> kCliOptions = kOptionTable;

const CliOption* FindCliOption(std::string_view name, OptionScope command) {
    for (const CliOption& option : kCliOptions) {
        // Returns the first row in table order; nullptr when the name is unknown or the command
        // does not take it, which ReadArguments reports as an unknown option.
        if (option.name == name && InScope(option, command)) return &option;
    }
    return nullptr;
}

void ApplyOptionUses(CrawlCommand& command) {
    // Copied before the loop, so the replay does not iterate command.optionUses while apply
    // functions write into the same command.
    const std::vector<OptionUse> uses = command.optionUses;
    OptionTarget target{&command.format, &command, &command.outputFile};
    // Each value was checked when the command line was read.
    for (const OptionUse& use : uses)
        use.option->apply(*use.option, use.value, target);
    // Run last, so the site operand's starting address replaces whatever the replayed settings
    // hold for it.
    ApplyTarget(command);
}

void ApplyTarget(CrawlCommand& command) {
    // Only a site search takes its operand as the starting address; other tabs are left as they
    // are.
    if (command.tab != SearchTab::Site) return;
    command.settings.SetChoice(SettingKey::StartingUrl, -1);
    command.settings.SetTypedText(SettingKey::StartingUrl, command.target);
}

}  // namespace tolvane::cli
