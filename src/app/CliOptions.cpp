#include "app/CliOptions.h"

#include "app/DomainCheckArguments.h"
#include "engine/ProxyScheme.h"

#include <algorithm>
#include <charconv>

namespace tolvane::cli {

namespace {

using Result = std::optional<UsageError>;

std::optional<int> ParseInt(const std::string& text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

UsageError BadValue(const CliOption& option, const std::string& value,
                    const std::string& expected) {
    return UsageError{"option " + std::string(option.name) + " takes " + expected + ", not '" +
                      value + "'"};
}

// The depth lists: the long one begins with "no limit" (item 0), so item d + 1 is depth d;
// in the short one item d is depth d.
bool HasNoLimitItem(SettingKey key) {
    return Setting(key).items.front() == kLongDepthItems[0];
}

int DepthOffset(SettingKey key) {
    return HasNoLimitItem(key) ? 1 : 0;
}

int MaxDepth(SettingKey key) {
    return static_cast<int>(Setting(key).items.size()) - 1 - DepthOffset(key);
}

std::optional<int> DepthItem(SettingKey key, const std::string& text) {
    if (text == "all" && HasNoLimitItem(key)) return 0;
    const std::optional<int> depth = ParseInt(text, 0, MaxDepth(key));
    if (!depth) return std::nullopt;
    return *depth + DepthOffset(key);
}

// "min..max" of a number setting, "0..max" of a depth list.
std::string RangeText(SettingKey key) {
    const SettingDefinition& setting = Setting(key);
    if (setting.kind == SettingKind::Choice) return "0.." + std::to_string(MaxDepth(key));
    return std::to_string(setting.range.minimum) + ".." + std::to_string(setting.range.maximum);
}

std::string DefaultDescription(SettingKey key) {
    const SettingDefinition& setting = Setting(key);
    if (setting.kind == SettingKind::Text) return "\"" + std::string(setting.defaultText) + "\"";
    if (setting.kind != SettingKind::Choice) return std::to_string(setting.defaultNumber);
    if (HasNoLimitItem(key) && setting.defaultNumber == 0) return "all";
    return std::to_string(setting.defaultNumber - DepthOffset(key));
}

// A number option's value within its setting's range.
std::optional<int> RangedValue(const CliOption& option, const std::string& value) {
    const SettingRange range = RangeOf(*option.setting);
    return ParseInt(value, range.minimum, range.maximum);
}

std::optional<OutputFormat> ParseFormat(const std::string& text) {
    if (text == "csv") return OutputFormat::Csv;
    if (text == "lines") return OutputFormat::Lines;
    if (text == "comma") return OutputFormat::Comma;
    if (text == "rows") return OutputFormat::Rows;
    if (text == "jsonl") return OutputFormat::Jsonl;
    return std::nullopt;
}

// "first..last" of a fixed choice's items.
std::string ItemsRangeText(SettingKey key) {
    const std::span<const std::string_view> items = Setting(key).items;
    return std::string(items.front()) + ".." + std::string(items.back());
}

// The items of a fixed choice, as an error message lists them.
std::string ItemsList(SettingKey key) {
    const std::span<const std::string_view> items = Setting(key).items;
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0) list += i + 1 == items.size() ? " or " : ", ";
        list += items[i];
    }
    return list;
}

Settings& SettingsOf(OptionTarget& target) {
    return target.crawl->settings;
}

// The option's setting takes the value as it is.
Result ApplyText(const CliOption& option, const std::string& value, OptionTarget& target) {
    SettingsOf(target).SetText(*option.setting, value);
    return std::nullopt;
}

// A switch that checks its setting's box.
Result ApplyCheck(const CliOption& option, const std::string&, OptionTarget& target) {
    SettingsOf(target).SetFlag(*option.setting, true);
    return std::nullopt;
}

// A number within its setting's range.
Result ApplyNumber(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::optional<int> number = RangedValue(option, value);
    if (!number) return BadValue(option, value, RangeText(*option.setting));
    SettingsOf(target).SetNumber(*option.setting, *number);
    return std::nullopt;
}

// A number whose setting has a check box that the option checks too.
Result ApplyCheckedNumber(const CliOption& option, const std::string& value, OptionTarget& target,
                          SettingKey checkBox) {
    if (Result error = ApplyNumber(option, value, target)) return error;
    SettingsOf(target).SetFlag(checkBox, true);
    return std::nullopt;
}

// A content-filter word list, which turns the filter on.
Result ApplyContentWords(const CliOption& option, const std::string& value, OptionTarget& target) {
    SettingsOf(target).SetFlag(SettingKey::ContentFilterOn, true);
    return ApplyText(option, value, target);
}

Result ApplyFormat(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::optional<OutputFormat> format = ParseFormat(value);
    if (!format) return BadValue(option, value, "csv, lines, comma, rows or jsonl");
    *target.format = *format;
    return std::nullopt;
}

Result ApplyOutput(const CliOption& option, const std::string& value, OptionTarget& target) {
    if (value.empty()) return BadValue(option, value, "a FILE");
    *target.outputFile = value;
    return std::nullopt;
}

bool IsKeywordSearch(const OptionTarget& target) {
    return target.crawl->tab == SearchTab::Keywords;
}

Result ApplyDepth(const CliOption& option, const std::string& value, OptionTarget& target) {
    if (IsKeywordSearch(target)) {
        // The keyword page's list has no "all pages" item.
        const std::optional<int> item = DepthItem(SettingKey::KeywordsDepth, value);
        if (!item) return BadValue(option, value, RangeText(SettingKey::KeywordsDepth));
        SettingsOf(target).SetChoice(SettingKey::KeywordsDepth, *item);
        return std::nullopt;
    }
    // One option for the depth of either crawl: the site's and the list's lists are alike.
    const std::optional<int> item = DepthItem(*option.setting, value);
    if (!item) return BadValue(option, value, "all or " + RangeText(*option.setting));
    SettingsOf(target).SetChoice(SettingKey::SiteDepth, *item);
    SettingsOf(target).SetChoice(SettingKey::ListDepth, *item);
    return std::nullopt;
}

Result ApplyExternalDepth(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::optional<int> item = DepthItem(*option.setting, value);
    if (!item) return BadValue(option, value, RangeText(*option.setting));
    SettingsOf(target).SetChoice(*option.setting, *item);
    return std::nullopt;
}

// HOST:PORT or SCHEME://HOST:PORT; the scheme stays on the host, where libcurl reads it.
Result ApplyProxy(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0 || !ParseInt(value.substr(colon + 1), 1, 65535))
        return BadValue(option, value, "HOST:PORT or SCHEME://HOST:PORT");
    if (std::optional<std::string> refusal = ProxyHostRefusal(value.substr(0, colon)))
        return UsageError{"option " + std::string(option.name) + ": " + *refusal};
    Settings& settings = SettingsOf(target);
    settings.SetFlag(SettingKey::UseProxy, true);
    settings.SetText(SettingKey::ProxyHost, value.substr(0, colon));
    settings.SetText(SettingKey::ProxyPort, value.substr(colon + 1));
    return std::nullopt;
}

Result ApplyPages(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::span<const std::string_view> items = Setting(*option.setting).items;
    const auto item = std::find(items.begin(), items.end(), value);
    if (item == items.end()) return BadValue(option, value, ItemsList(*option.setting));
    SettingsOf(target).SetChoice(*option.setting, static_cast<int>(item - items.begin()));
    return std::nullopt;
}

Result ApplyAgent(const CliOption& option, const std::string& value, OptionTarget& target) {
    // Any text, as typed into "Identify as:".
    SettingsOf(target).SetChoice(*option.setting, -1);
    SettingsOf(target).SetTypedText(*option.setting, value);
    return std::nullopt;
}

Result ApplyEngine(const CliOption& option, const std::string& value, OptionTarget& target) {
    // Whether the profile text has a section of that name is known only once it is read.
    if (value.empty()) return BadValue(option, value, "an engine's NAME");
    target.crawl->engineName = value;
    return std::nullopt;
}

constexpr auto kFiles = OptionScope::Files;
constexpr auto kCrawl = OptionScope::Crawl;
constexpr auto kBoth = OptionScope::FilesAndCrawl;
constexpr auto kSearches = OptionScope::Searches;
constexpr auto kKeywords = OptionScope::Keywords;

const CliOption kOptionTable[] = {
    {"--include-binary", "",
     "scan the whole of each file; by default a file is read only\n"
     "up to its first zero byte, so images and programs yield nothing",
     SettingKey::SkipBinaryFiles, kFiles,
     [](const CliOption& o, const std::string&, OptionTarget& t) -> Result {
         SettingsOf(t).SetFlag(*o.setting, false);
         return std::nullopt;
     }},
    {"--folder", "\"DIR;...\"",
     "also scan the files a folder scan finds in these folders,\n"
     "after the PATHs given",
     SettingKey::FolderLocation, kFiles, ApplyText},
    {"--mask", "\"MASK;...\"", "the folder scan takes files whose names match a mask ({default})",
     SettingKey::FileMask, kFiles, ApplyText},
    {"--subfolders", "", "the folder scan also goes through the subfolders",
     SettingKey::IncludeSubfolders, kFiles, ApplyCheck},
    {"--max-kb", "N",
     "the folder scan skips files larger than N x 1000 bytes\n({range}, {default} without the "
     "option)",
     SettingKey::FileSizeLimitKb, kFiles,
     [](const CliOption& o, const std::string& v, OptionTarget& t) {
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
    {"--find-hidden", "",
     "also find the addresses pages hide from harvesters: character\n"
     "references, comments and tags inside an address, [at] and [dot],\n"
     "and the e-mail protection of Cloudflare",
     SettingKey::FindHiddenAddresses, kSearches, ApplyCheck},
    {"--check-domains", "",
     "check whether each address's domain can receive mail; the\n"
     "status (mx, implicit, null-mx, no-mail, no-domain, unknown)\n"
     "fills the fifth CSV field, a fifth rows column and jsonl's\n"
     "domain; a row is printed once its domain has answered",
     SettingKey::CheckMailDomains, kSearches, ApplyCheck},
    {"--skip-junk", "",
     "drop addresses that are no mailbox: placeholders of forms\n"
     "(name@domain.com), reserved domains (example.com, *.test),\n"
     "machine keys and error-reporting hosts, user@host:path,\n"
     "name@1.2.3, @handles, URL user names and logo@2x.png; stderr\n"
     "tells at the end how many were dropped, and why",
     SettingKey::SkipJunkAddresses, kSearches, ApplyCheck},
    {"--keep-dropped", "",
     "with --skip-junk and --format jsonl: print the dropped addresses\n"
     "too, each with a \"dropped\" member naming why (\"placeholder\",\n"
     "\"machine key\", ...); they are still not counted as found",
     std::nullopt, kSearches,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         t.crawl->keepDropped = true;
         return std::nullopt;
     }},
    {"--dns-server", "HOST:PORT",
     "with --check-domains: the resolver to ask (an IPv4 address, or\n"
     "an IPv6 address in brackets); the system's resolvers without it",
     std::nullopt, kSearches,
     [](const CliOption& o, const std::string& v, OptionTarget& t) -> Result {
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
    {"--all", "TEXT", "with all of the words", SettingKey::AllWords, kKeywords, ApplyText},
    {"--phrase", "TEXT", "with the exact phrase", SettingKey::ExactPhrase, kKeywords, ApplyText},
    {"--any", "TEXT", "with any of the words", SettingKey::AnyWords, kKeywords, ApplyText},
    {"--without", "TEXT", "without the words", SettingKey::WithoutWords, kKeywords, ApplyText},
    {"--site", "TEXT", "only return results from this site", SettingKey::ResultsFromSite, kKeywords,
     ApplyText},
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
    {"--external", "", "also follow links that leave the site", SettingKey::ProcessExternalLinks,
     kCrawl, ApplyCheck},
    {"--external-depth", "{range}", "searching depth for external links ({default})",
     SettingKey::ExternalDepth, kCrawl, ApplyExternalDepth},
    {"--url-contain", "\"W...\"", "follow only links containing any of the words",
     SettingKey::UrlMustContain, kCrawl, ApplyText},
    {"--all-contain", "", "... containing all of them", SettingKey::UrlMustContainAll, kCrawl,
     ApplyCheck},
    {"--url-not-contain", "\"W...\"", "never follow links containing any of the words",
     SettingKey::UrlMustNotContain, kCrawl, ApplyText},
    {"--all-not-contain", "", "... containing all of them", SettingKey::UrlMustNotContainAll,
     kCrawl, ApplyCheck},
    {"--use-url-filter", "", "apply the two word lists in a list or keyword search too",
     SettingKey::ListUseUrlFilter, kCrawl,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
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
    {"--threads", "{range}", "simultaneous downloads ({default})", SettingKey::MaxThreads, kCrawl,
     ApplyNumber},
    {"--timeout", "{range}", "seconds before a download is abandoned ({default})",
     SettingKey::TimeoutSeconds, kCrawl, ApplyNumber},
    {"--agent", "TEXT", "the User-Agent to send", SettingKey::BrowserIdentity, kCrawl, ApplyAgent},
    {"--proxy", "HOST:PORT",
     "fetch through an HTTP proxy; socks5h://HOST:PORT\n"
     "(or socks5://, socks4a://, socks4://) names a SOCKS proxy",
     SettingKey::UseProxy, kCrawl, ApplyProxy},
    {"--obey-robots", "",
     "read each site's robots.txt before its first page and skip\n"
     "the pages it disallows to Tolvane; its Crawl-delay spaces the\n"
     "requests to the host (at most 30 s)",
     SettingKey::ObeyRobots, kCrawl, ApplyCheck},
    {"--per-host", "{range}", "at most N requests at once to one host (0, the default: no limit)",
     SettingKey::PerHostRequests, kCrawl, ApplyNumber},
    {"--delay", "MS",
     "at least MS milliseconds between two requests to one host\n({range}, {default} without the "
     "option)",
     SettingKey::HostDelayMs, kCrawl, ApplyNumber},
    {"--retry-busy", "",
     "fetch a page answered 429 or 503 again after its Retry-After\n"
     "(5 s doubling when it names none; at most 120 s, 3 retries)",
     SettingKey::RetryBusy, kCrawl, ApplyCheck},
    {"--polite", "", "--obey-robots --per-host 2 --retry-busy", std::nullopt, kCrawl,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         Settings& settings = SettingsOf(t);
         settings.SetFlag(SettingKey::ObeyRobots, true);
         settings.SetNumber(SettingKey::PerHostRequests, 2);
         settings.SetFlag(SettingKey::RetryBusy, true);
         return std::nullopt;
     }},
    {"--sitemaps", "",
     "also crawl the pages the starting sites list in their sitemaps\n"
     "(robots.txt's Sitemap lines and /sitemap.xml)",
     SettingKey::ReadSitemaps, kCrawl, ApplyCheck},
    {"--case-sensitive-paths", "",
     "letter case matters in the path and query of page addresses,\n"
     "so FAQ.html and faq.html are two pages",
     SettingKey::CaseSensitivePaths, kCrawl, ApplyCheck},
    {"--state", "FILE",
     "write the crawl's progress (queue, pages fetched, rows found)\n"
     "to FILE every 5 s and at a stop by signal, for --resume",
     std::nullopt, kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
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
    {"--proxy-user", "U", "the proxy user name", SettingKey::ProxyUsername, kCrawl, ApplyText},
    {"--user", "U", "the user name for the starting sites", SettingKey::SiteUsername, kCrawl,
     ApplyText},
    {"--password-stdin", "", "read the site password from the first line of stdin",
     SettingKey::SitePassword, kCrawl,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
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
         t.crawl->savedSettings = true;
         return std::nullopt;
     }},
};

// The crawl options that act on a page once it is read, which reading an archive takes too.
constexpr std::string_view kHarvestingOptions[] = {
    "--content-all",   "--content-any",    "--content-phrase", "--user-filter",
    "--domain-filter", "--domain-include", "--site-filter",    "--saved-settings",
    "--find-hidden",   "--skip-junk",      "--keep-dropped",
};

bool IsHarvestingOption(const CliOption& option) {
    return std::find(std::begin(kHarvestingOptions), std::end(kHarvestingOptions), option.name) !=
           std::end(kHarvestingOptions);
}

// The text with "{range}", "{default}" and "{default:KEY}" filled in from the settings.
std::string FillIn(std::string_view text, const CliOption& option) {
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = text.find('}', open);
        if (open == std::string_view::npos || close == std::string_view::npos) break;
        result.append(text.substr(at, open - at));
        const std::string_view field = text.substr(open + 1, close - open - 1);
        if (field == "range") {
            result += RangeText(*option.setting);
        } else if (field == "items") {
            result += ItemsRangeText(*option.setting);
        } else if (field == "item") {
            result += ItemText(*option.setting, DefaultNumber(*option.setting));
        } else if (field == "default") {
            result += DefaultDescription(*option.setting);
        } else if (field.starts_with("default:")) {
            result += DefaultDescription(*FindSetting(field.substr(8)));
        }
        at = close + 1;
    }
    result.append(text.substr(std::min(at, text.size())));
    return result;
}

}  // namespace

bool InScope(const CliOption& option, OptionScope command) {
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
            return option.scope == command;
    }
}

std::string HelpLines(std::string_view head, std::string_view help) {
    constexpr std::size_t kHelpColumn = 27;
    std::string first(head);
    first.resize(std::max(first.size() + 1, kHelpColumn), ' ');
    std::string lines;
    std::size_t start = 0;
    for (bool isFirst = true; start <= help.size(); isFirst = false) {
        std::size_t end = help.find('\n', start);
        if (end == std::string_view::npos) end = help.size();
        lines += isFirst ? first : std::string(kHelpColumn, ' ');
        lines += help.substr(start, end - start);
        lines += '\n';
        start = end + 1;
    }
    return lines;
}

std::string OptionLines(const CliOption& option) {
    std::string head = "  " + std::string(option.name);
    if (!option.valueName.empty()) head += " " + FillIn(option.valueName, option);
    return HelpLines(head, FillIn(option.help, option));
}

std::string OptionLines(const OptionHelp& option) {
    std::string head = "  " + std::string(option.name);
    if (!option.valueName.empty()) head += " " + std::string(option.valueName);
    return HelpLines(head, option.help);
}

std::string OptionLinesOf(OptionScope command) {
    std::string lines;
    for (const CliOption& option : kOptionTable) {
        if (InScope(option, command)) lines += OptionLines(option);
    }
    return lines;
}

// The names of a command's options, wrapped as the help column is.
std::string OptionNames(OptionScope command) {
    constexpr std::size_t kLineWidth = 80;
    std::string lines;
    std::string line = " ";
    for (const CliOption& option : kOptionTable) {
        if (!InScope(option, command)) continue;
        if (line.size() + 1 + option.name.size() > kLineWidth) {
            lines += line + "\n";
            line = " ";
        }
        line += " ";
        line += option.name;
    }
    return lines + line + "\n";
}

const std::span<const CliOption> kCliOptions = kOptionTable;

const CliOption* FindCliOption(std::string_view name, OptionScope command) {
    for (const CliOption& option : kCliOptions) {
        if (option.name == name && InScope(option, command)) return &option;
    }
    return nullptr;
}

void ApplyOptionUses(CrawlCommand& command) {
    const std::vector<OptionUse> uses = command.optionUses;
    OptionTarget target{&command.format, &command, &command.outputFile};
    // Each value was checked when the command line was read.
    for (const OptionUse& use : uses)
        use.option->apply(*use.option, use.value, target);
    ApplyTarget(command);
}

void ApplyTarget(CrawlCommand& command) {
    if (command.tab != SearchTab::Site) return;
    command.settings.SetChoice(SettingKey::StartingUrl, -1);
    command.settings.SetTypedText(SettingKey::StartingUrl, command.target);
}

}  // namespace tolvane::cli
