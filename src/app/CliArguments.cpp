#include "app/CliArguments.h"

#include <charconv>
#include <optional>

namespace tolvane::cli {

const char* const kCliUsage =
    "Usage: tolvane-cli files [--include-binary] [--format csv|lines] PATH...\n"
    "       tolvane-cli site [OPTIONS] URL\n"
    "       tolvane-cli list [OPTIONS] FILE\n"
    "       tolvane-cli --help\n"
    "\n"
    "  files PATH...            scan the named files for e-mail addresses, one after another\n"
    "  --include-binary         scan the whole of each file; by default a file is read only\n"
    "                           up to its first zero byte, so images and programs yield nothing\n"
    "  site URL                 crawl a web site from its starting address\n"
    "  list FILE                crawl from the addresses in FILE, one per line\n"
    "  --format csv|lines       each new address as a line of the results CSV file (default),\n"
    "                           or the address alone\n"
    "\n"
    "Crawl options:\n"
    "  --depth all|0..10        searching depth (site: all, list: 0)\n"
    "  --external               also follow links that leave the site\n"
    "  --external-depth 0..10   searching depth for external links (0)\n"
    "  --url-contain \"W...\"     follow only links containing any of the words\n"
    "  --all-contain            ... containing all of them\n"
    "  --url-not-contain \"W...\" never follow links containing any of the words\n"
    "  --all-not-contain        ... containing all of them\n"
    "  --use-url-filter         apply the two word lists in a list search too\n"
    "  --max-link-length N      skip links longer than N characters (20..9000)\n"
    "  --threads 1..30          simultaneous downloads (10)\n"
    "  --timeout 5..300         seconds before a download is abandoned (60)\n"
    "  --agent TEXT             the User-Agent to send\n"
    "  --proxy HOST:PORT        fetch through a proxy\n"
    "  --proxy-user U           the proxy user name\n"
    "  --user U                 the user name for the starting sites\n"
    "  --password-stdin         read the site password from the first line of stdin\n"
    "  --proxy-password-stdin   read the proxy password from the next line of stdin\n"
    "  --content-all \"W...\"     take addresses only from pages with all of the words\n"
    "  --content-any \"W...\"     ... with any of the words\n"
    "  --content-phrase \"P\"     ... with the exact phrase\n"
    "  --user-filter FILE       lines an address's user name must not contain\n"
    "  --domain-filter FILE     lines an address's domain must not contain\n"
    "  --domain-include FILE    lines of which an address's domain must contain one\n"
    "  --site-filter FILE       lines of addresses whose pages are never fetched\n";

namespace {

// Walks the arguments after the command word.
class ArgumentCursor {
  public:
    explicit ArgumentCursor(const std::vector<std::string>& arguments) : arguments_(arguments) {}
    bool Done() const { return next_ >= arguments_.size(); }
    const std::string& Take() { return arguments_[next_++]; }
    // The value of an option given as "--name VALUE" or "--name=VALUE".
    std::optional<std::string> Value(const std::string& argument, const std::string& name) {
        if (argument.size() > name.size() &&
            argument.compare(0, name.size() + 1, name + "=") == 0) {
            return argument.substr(name.size() + 1);
        }
        if (Done()) return std::nullopt;
        return Take();
    }

  private:
    const std::vector<std::string>& arguments_;
    std::size_t next_ = 1;
};

// The option name of "--name" or "--name=value".
std::string OptionName(const std::string& argument) {
    return argument.substr(0, argument.find('='));
}

std::optional<int> ParseInt(const std::string& text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<OutputFormat> ParseFormat(const std::string& text) {
    if (text == "csv") return OutputFormat::Csv;
    if (text == "lines") return OutputFormat::Lines;
    return std::nullopt;
}

UsageError BadValue(const std::string& name, const std::string& value, const char* expected) {
    return UsageError{"option " + name + " takes " + expected + ", not '" + value + "'"};
}

CliCommand ParseFiles(const std::vector<std::string>& arguments) {
    FilesCommand command;
    ArgumentCursor cursor(arguments);
    bool optionsEnded = false;
    while (!cursor.Done()) {
        const std::string& argument = cursor.Take();
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            command.paths.push_back(argument);
            continue;
        }
        const std::string name = OptionName(argument);
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--include-binary") {
            command.includeBinary = true;
        } else if (name == "--format") {
            auto value = cursor.Value(argument, name);
            if (!value) return UsageError{"option --format needs a value"};
            auto format = ParseFormat(*value);
            if (!format) return BadValue(name, *value, "csv or lines");
            command.format = *format;
        } else {
            return UsageError{"unknown option '" + argument + "'"};
        }
    }
    if (command.paths.empty()) return UsageError{"files needs at least one PATH"};
    return command;
}

// Reads one crawl option into the command; an error message when it is wrong.
std::optional<UsageError> ParseCrawlOption(const std::string& argument, ArgumentCursor& cursor,
                                           CrawlCommand& command) {
    SearchOptions& options = command.options;
    const std::string name = OptionName(argument);
    // Switches without a value.
    if (argument == "--external") {
        options.processExternal = true;
    } else if (argument == "--all-contain") {
        options.urlMustContainAll = true;
    } else if (argument == "--all-not-contain") {
        options.urlMustNotContainAll = true;
    } else if (argument == "--use-url-filter") {
        options.listUsesUrlFilter = true;
    } else if (argument == "--password-stdin") {
        command.passwordFromStdin = true;
    } else if (argument == "--proxy-password-stdin") {
        command.proxyPasswordFromStdin = true;
    } else {
        static const char* const kValued[] = {
            "--depth",           "--external-depth", "--url-contain", "--url-not-contain",
            "--max-link-length", "--threads",        "--timeout",     "--agent",
            "--proxy",           "--proxy-user",     "--user",        "--content-all",
            "--content-any",     "--content-phrase", "--user-filter", "--domain-filter",
            "--domain-include",  "--site-filter",    "--format"};
        bool known = false;
        for (const char* valued : kValued)
            known = known || name == valued;
        if (!known) return UsageError{"unknown option '" + argument + "'"};
        auto value = cursor.Value(argument, name);
        if (!value) return UsageError{"option " + name + " needs a value"};
        const std::string& v = *value;
        if (name == "--depth") {
            // The depth choice: item 0 is "all pages", item d + 1 is depth d.
            if (v == "all") {
                options.siteDepthItem = options.listDepthItem = 0;
            } else if (auto depth = ParseInt(v, 0, 10)) {
                options.siteDepthItem = options.listDepthItem = *depth + 1;
            } else {
                return BadValue(name, v, "all or 0..10");
            }
        } else if (name == "--external-depth") {
            auto depth = ParseInt(v, 0, 10);
            if (!depth) return BadValue(name, v, "0..10");
            options.externalDepthItem = *depth;
        } else if (name == "--url-contain") {
            options.urlMustContain = v;
        } else if (name == "--url-not-contain") {
            options.urlMustNotContain = v;
        } else if (name == "--max-link-length") {
            auto length = ParseInt(v, 20, 9000);
            if (!length) return BadValue(name, v, "20..9000");
            options.linkLengthLimitOn = true;
            options.linkLengthLimit = *length;
        } else if (name == "--threads") {
            auto threads = ParseInt(v, 1, 30);
            if (!threads) return BadValue(name, v, "1..30");
            options.maxThreads = *threads;
        } else if (name == "--timeout") {
            auto seconds = ParseInt(v, 5, 300);
            if (!seconds) return BadValue(name, v, "5..300");
            options.timeoutSeconds = *seconds;
        } else if (name == "--agent") {
            options.agent = v;
        } else if (name == "--proxy") {
            std::size_t colon = v.rfind(':');
            if (colon == std::string::npos || colon == 0 ||
                !ParseInt(v.substr(colon + 1), 1, 65535)) {
                return BadValue(name, v, "HOST:PORT");
            }
            options.useProxy = true;
            options.proxyHost = v.substr(0, colon);
            options.proxyPort = v.substr(colon + 1);
        } else if (name == "--proxy-user") {
            options.proxyUsername = v;
        } else if (name == "--user") {
            options.siteUsername = v;
        } else if (name == "--content-all") {
            options.contentFilter.enabled = true;
            options.contentFilter.allWords = v;
        } else if (name == "--content-any") {
            options.contentFilter.enabled = true;
            options.contentFilter.anyWords = v;
        } else if (name == "--content-phrase") {
            options.contentFilter.enabled = true;
            options.contentFilter.exactPhrase = v;
        } else if (name == "--user-filter") {
            command.userFilterFile = v;
        } else if (name == "--domain-filter") {
            command.domainFilterFile = v;
        } else if (name == "--domain-include") {
            command.domainIncludeFile = v;
        } else if (name == "--site-filter") {
            command.siteFilterFile = v;
        } else if (name == "--format") {
            auto format = ParseFormat(v);
            if (!format) return BadValue(name, v, "csv or lines");
            command.format = *format;
        }
    }
    return std::nullopt;
}

CliCommand ParseCrawl(const std::vector<std::string>& arguments, SearchTab tab) {
    CrawlCommand command;
    command.options = DefaultSearchOptions();
    command.tab = tab;
    command.options.activeTab = tab;
    // A list search follows nothing beyond its addresses unless asked to.
    command.options.siteDepthItem = 0;
    command.options.listDepthItem = 1;
    std::vector<std::string> targets;
    ArgumentCursor cursor(arguments);
    bool optionsEnded = false;
    while (!cursor.Done()) {
        const std::string& argument = cursor.Take();
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            targets.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (auto error = ParseCrawlOption(argument, cursor, command)) {
            return *error;
        }
    }
    const char* what = tab == SearchTab::Site ? "URL" : "FILE";
    if (targets.size() != 1) return UsageError{arguments[0] + " needs exactly one " + what};
    command.target = targets[0];
    if (tab == SearchTab::Site) command.options.startingUrl = command.target;
    return command;
}

}  // namespace

CliCommand ParseCliArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return UsageError{"no command given"};
    const std::string& command = arguments[0];
    if (command == "--help" || command == "-h" || command == "help") return HelpCommand{};
    if (command == "files") return ParseFiles(arguments);
    if (command == "site") return ParseCrawl(arguments, SearchTab::Site);
    if (command == "list") return ParseCrawl(arguments, SearchTab::List);
    if (!command.empty() && command[0] == '-')
        return UsageError{"unknown option '" + command + "'"};
    return UsageError{"unknown command '" + command + "'"};
}

}  // namespace tolvane::cli
