#include "app/CliOptions.h"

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

SearchOptions& Options(OptionTarget& target) {
    return target.crawl->options;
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
        Options(target).keywords.depthItem = *item;
        return std::nullopt;
    }
    // One option for the depth of either crawl: the site's and the list's lists are alike.
    const std::optional<int> item = DepthItem(*option.setting, value);
    if (!item) return BadValue(option, value, "all or " + RangeText(*option.setting));
    Options(target).site.depthItem = Options(target).list.depthItem = *item;
    return std::nullopt;
}

Result ApplyExternalDepth(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::optional<int> item = DepthItem(*option.setting, value);
    if (!item) return BadValue(option, value, RangeText(*option.setting));
    Options(target).site.externalDepthItem = *item;
    return std::nullopt;
}

Result ApplyLinkLength(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::optional<int> length = RangedValue(option, value);
    if (!length) return BadValue(option, value, RangeText(*option.setting));
    Options(target).filters.linkLengthLimitOn = true;
    Options(target).filters.linkLengthLimit = *length;
    return std::nullopt;
}

Result ApplyThreads(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::optional<int> threads = RangedValue(option, value);
    if (!threads) return BadValue(option, value, RangeText(*option.setting));
    Options(target).connection.maxThreads = *threads;
    return std::nullopt;
}

Result ApplyTimeout(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::optional<int> seconds = RangedValue(option, value);
    if (!seconds) return BadValue(option, value, RangeText(*option.setting));
    Options(target).connection.timeoutSeconds = *seconds;
    return std::nullopt;
}

Result ApplyMaxKb(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::optional<int> kilobytes = RangedValue(option, value);
    if (!kilobytes) return BadValue(option, value, RangeText(*option.setting));
    Options(target).files.skipLargeFiles = true;
    Options(target).files.sizeLimitKb = *kilobytes;
    return std::nullopt;
}

Result ApplyProxy(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0 || !ParseInt(value.substr(colon + 1), 1, 65535))
        return BadValue(option, value, "HOST:PORT");
    ConnectionOptions& settings = Options(target).connection;
    settings.useProxy = true;
    settings.proxyHost = value.substr(0, colon);
    settings.proxyPort = value.substr(colon + 1);
    return std::nullopt;
}

Result ApplyPages(const CliOption& option, const std::string& value, OptionTarget& target) {
    const std::span<const std::string_view> items = Setting(*option.setting).items;
    const auto item = std::find(items.begin(), items.end(), value);
    if (item == items.end()) return BadValue(option, value, ItemsList(*option.setting));
    Options(target).keywords.pagesItem = static_cast<int>(item - items.begin());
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
constexpr auto kKeywords = OptionScope::Keywords;

const CliOption kOptionTable[] = {
    {"--include-binary", "",
     "scan the whole of each file; by default a file is read only\n"
     "up to its first zero byte, so images and programs yield nothing",
     SettingKey::SkipBinaryFiles, kFiles,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         Options(t).files.skipBinaryFiles = false;
         return std::nullopt;
     }},
    {"--folder", "\"DIR;...\"",
     "also scan the files a folder scan finds in these folders,\n"
     "after the PATHs given",
     SettingKey::FolderLocation, kFiles,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).files.location = v;
         return std::nullopt;
     }},
    {"--mask", "\"MASK;...\"", "the folder scan takes files whose names match a mask ({default})",
     SettingKey::FileMask, kFiles,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).files.fileType = v;
         return std::nullopt;
     }},
    {"--subfolders", "", "the folder scan also goes through the subfolders",
     SettingKey::IncludeSubfolders, kFiles,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         Options(t).files.includeSubfolders = true;
         return std::nullopt;
     }},
    {"--max-kb", "N",
     "the folder scan skips files larger than N x 1000 bytes\n({range}, {default} without the "
     "option)",
     SettingKey::FileSizeLimitKb, kFiles, ApplyMaxKb},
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
    {"--output", "FILE",
     "write the results to FILE when the search ends (also when\n"
     "a signal stops it) instead of printing them",
     std::nullopt, kBoth, ApplyOutput},
    {"--all", "TEXT", "with all of the words", SettingKey::AllWords, kKeywords,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).keywords.allWords = v;
         return std::nullopt;
     }},
    {"--phrase", "TEXT", "with the exact phrase", SettingKey::ExactPhrase, kKeywords,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).keywords.exactPhrase = v;
         return std::nullopt;
     }},
    {"--any", "TEXT", "with any of the words", SettingKey::AnyWords, kKeywords,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).keywords.anyWords = v;
         return std::nullopt;
     }},
    {"--without", "TEXT", "without the words", SettingKey::WithoutWords, kKeywords,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).keywords.withoutWords = v;
         return std::nullopt;
     }},
    {"--site", "TEXT", "only return results from this site", SettingKey::ResultsFromSite, kKeywords,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).keywords.siteText = v;
         return std::nullopt;
     }},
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
     kCrawl,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         Options(t).site.processExternal = true;
         return std::nullopt;
     }},
    {"--external-depth", "{range}", "searching depth for external links ({default})",
     SettingKey::ExternalDepth, kCrawl, ApplyExternalDepth},
    {"--url-contain", "\"W...\"", "follow only links containing any of the words",
     SettingKey::UrlMustContain, kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).site.urlMustContain = v;
         return std::nullopt;
     }},
    {"--all-contain", "", "... containing all of them", SettingKey::UrlMustContainAll, kCrawl,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         Options(t).site.urlMustContainAll = true;
         return std::nullopt;
     }},
    {"--url-not-contain", "\"W...\"", "never follow links containing any of the words",
     SettingKey::UrlMustNotContain, kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).site.urlMustNotContain = v;
         return std::nullopt;
     }},
    {"--all-not-contain", "", "... containing all of them", SettingKey::UrlMustNotContainAll,
     kCrawl,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         Options(t).site.urlMustNotContainAll = true;
         return std::nullopt;
     }},
    {"--use-url-filter", "", "apply the two word lists in a list or keyword search too",
     SettingKey::ListUseUrlFilter, kCrawl,
     [](const CliOption&, const std::string&, OptionTarget& t) -> Result {
         if (IsKeywordSearch(t)) {
             Options(t).keywords.usesUrlFilter = true;
         } else {
             Options(t).list.usesUrlFilter = true;
         }
         return std::nullopt;
     }},
    {"--max-link-length", "N", "skip links longer than N characters ({range})",
     SettingKey::LinkLengthLimit, kCrawl, ApplyLinkLength},
    {"--threads", "{range}", "simultaneous downloads ({default})", SettingKey::MaxThreads, kCrawl,
     ApplyThreads},
    {"--timeout", "{range}", "seconds before a download is abandoned ({default})",
     SettingKey::TimeoutSeconds, kCrawl, ApplyTimeout},
    {"--agent", "TEXT", "the User-Agent to send", SettingKey::BrowserIdentity, kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).connection.agent = v;
         return std::nullopt;
     }},
    {"--proxy", "HOST:PORT", "fetch through a proxy", SettingKey::UseProxy, kCrawl, ApplyProxy},
    {"--proxy-user", "U", "the proxy user name", SettingKey::ProxyUsername, kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).connection.proxyUsername = v;
         return std::nullopt;
     }},
    {"--user", "U", "the user name for the starting sites", SettingKey::SiteUsername, kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).connection.siteUsername = v;
         return std::nullopt;
     }},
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
     SettingKey::ContentAllWords, kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).filters.contentFilter.enabled = true;
         Options(t).filters.contentFilter.allWords = v;
         return std::nullopt;
     }},
    {"--content-any", "\"W...\"", "... with any of the words", SettingKey::ContentAnyWords, kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).filters.contentFilter.enabled = true;
         Options(t).filters.contentFilter.anyWords = v;
         return std::nullopt;
     }},
    {"--content-phrase", "\"P\"", "... with the exact phrase", SettingKey::ContentExactPhrase,
     kCrawl,
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         Options(t).filters.contentFilter.enabled = true;
         Options(t).filters.contentFilter.exactPhrase = v;
         return std::nullopt;
     }},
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
     [](const CliOption&, const std::string& v, OptionTarget& t) -> Result {
         t.crawl->domainIncludeFile = v;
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

bool InScope(const CliOption& option, OptionScope command) {
    switch (option.scope) {
        case OptionScope::FilesAndCrawl:
            return true;
        case OptionScope::Crawl:
            return command == OptionScope::Crawl || command == OptionScope::Keywords;
        default:
            return option.scope == command;
    }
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

// "  --name VALUE             help", continuation lines under the help.
std::string OptionLines(const CliOption& option) {
    constexpr std::size_t kHelpColumn = 27;
    std::string head = "  " + std::string(option.name);
    if (!option.valueName.empty()) head += " " + FillIn(option.valueName, option);
    head.resize(std::max(head.size() + 1, kHelpColumn), ' ');
    std::string lines;
    std::string help = FillIn(option.help, option);
    std::size_t start = 0;
    for (bool first = true; start <= help.size(); first = false) {
        std::size_t end = help.find('\n', start);
        if (end == std::string::npos) end = help.size();
        lines +=
            (first ? head : std::string(kHelpColumn, ' ')) + help.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return lines;
}

}  // namespace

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
}

std::string CliUsage() {
    std::string usage =
        "Usage: tolvane-cli files [OPTIONS] [PATH...]\n"
        "       tolvane-cli site [OPTIONS] URL\n"
        "       tolvane-cli list [OPTIONS] FILE\n"
        "       tolvane-cli keywords [OPTIONS]\n"
        "       tolvane-cli settings\n"
        "       tolvane-cli --help\n"
        "\n"
        "  files PATH...            scan the named files for e-mail addresses, "
        "one after another,\n"
        "                           then the files the folder scan finds\n"
        "  site URL                 crawl a web site from its starting address\n"
        "  list FILE                crawl from the addresses in FILE, one per "
        "line\n"
        "  keywords                 crawl the result pages a search engine gives "
        "for the\n"
        "                           keywords, and the pages they link to\n"
        "  settings                 print the settings the window saved as it "
        "would load them,\n"
        "                           one key=value line each (never a password)\n"
        "\n"
        "Options of files:\n";
    for (const CliOption& option : kCliOptions) {
        if (InScope(option, OptionScope::Files)) usage += OptionLines(option);
    }
    usage += "\nOptions of site, list and keywords:\n";
    for (const CliOption& option : kCliOptions) {
        if (InScope(option, OptionScope::Crawl)) usage += OptionLines(option);
    }
    usage += "\nOptions of keywords alone:\n";
    for (const CliOption& option : kCliOptions) {
        if (option.scope == OptionScope::Keywords) usage += OptionLines(option);
    }
    return usage;
}

}  // namespace tolvane::cli
