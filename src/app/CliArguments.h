#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/SearchOptions.h"
#include "engine/SettingsOptions.h"
#include "storage/Settings.h"

namespace tolvane::cli {

// The four exports of the "Save" menu: csv "Save as Excel file (CSV file)", lines "Save as text
// file (E-mails line by line)", comma "Save as text file (E -mails coma separated)", rows "Save
// Line by Line"; and jsonl, a JSON object per row (JSON Lines).
enum class OutputFormat { Csv, Lines, Comma, Rows, Jsonl };

struct CliOption;

// An option as the command line gave it, kept to be applied again over the saved settings.
struct OptionUse {
    const CliOption* option = nullptr;
    std::string value;
};

// `tolvane-cli site URL`, `tolvane-cli list FILE`, `tolvane-cli keywords` and `tolvane-cli files
// PATH...`: a search with the window's options. The settings are built in layers: the defaults
// (or, with --saved-settings, what the window saved), then the command line. The files
// command's PATHs are the first lines of its file list; its folder scan adds the rest when the
// search starts.
struct CrawlCommand {
    SearchTab tab = SearchTab::Site;
    std::string target;  // the starting address, or the file of addresses; empty for keywords
    Settings settings;
    // The page, the files command's PATHs, and later the address list, the filter lists and the
    // engine profile.
    SearchInputs inputs;
    OutputFormat format = OutputFormat::Csv;
    std::string outputFile;  // --output: the file the export goes to at the end; empty: stdout
    // keywords: --engine, the section of the profile text to use; empty for the engine choice of
    // the options (Google unless the saved settings say otherwise).
    std::string engineName;
    // keywords: --profiles, a profile text used instead of the program folder's or the built-in.
    std::string profilesFile;
    bool passwordFromStdin = false;
    bool proxyPasswordFromStdin = false;
    // Files whose lines replace the default filter lists; empty when not given.
    std::string userFilterFile;
    std::string domainFilterFile;
    std::string domainIncludeFile;
    std::string siteFilterFile;
    // Start from the settings and lists the window saved, not from the defaults.
    bool savedSettings = false;
    // --keep-dropped: print the addresses --skip-junk drops too, as jsonl rows naming why.
    bool keepDropped = false;
    // --dns-server: the resolver that --check-domains asks; empty for the system's.
    std::string dnsServer;
    // --state: where the progress of the crawl is written; --resume: the progress to go on from.
    std::string stateFile;
    std::string resumeFile;
    // The options of the command line in their order.
    std::vector<OptionUse> optionUses;

    // The options of the search as the command stands.
    SearchOptions Options() const { return SearchOptionsOf(settings, inputs); }
    // The same, taking the inputs' lists over: once, when the search starts.
    SearchOptions TakeOptions() { return SearchOptionsOf(settings, std::move(inputs)); }
};

// The settings a command line starts from: the defaults, but no browser identity unless asked.
Settings CommandLineDefaults();

// The value of the option at arguments[at], given as "NAME=VALUE" or as the next argument (then
// `at` moves on to it); nothing when neither holds one.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& at,
                                       std::string_view name);

// `tolvane-cli warc FILE...`: the pages that web archives hold, read as a site search reads
// the pages it downloads. The crawl command carries the harvesting options, the format and
// the output; its address and its network options are not used.
struct WarcCommand {
    CrawlCommand crawl;
    std::vector<std::string> files;
};

// `tolvane-cli merge FILE...`: the results CSV files of several runs as one result, a row per
// address.
struct MergeCommand {
    std::vector<std::string> files;
    OutputFormat format = OutputFormat::Csv;
    std::string outputFile;
};

// `tolvane-cli settings`
struct SettingsCommand {};

// `tolvane-cli check-domains [--dns-server HOST:PORT] [FILE]`: whether the domain of each
// address in FILE (or stdin) can receive mail.
struct DomainCheckCommand {
    std::string file;       // empty for stdin
    std::string dnsServer;  // "IP:PORT" or "[IPv6]:PORT"; empty for the system's resolvers
};

// `tolvane-cli robots --agent NAME --url URL [--file FILE]`: whether the site's robots.txt (or
// FILE) lets the crawler NAME fetch URL.
struct RobotsCommand {
    std::string agent;
    std::string url;
    std::string file;  // empty to fetch the site's robots.txt
};

// `tolvane-cli --help`, or `tolvane-cli COMMAND --help` (-h, or `tolvane-cli help COMMAND`).
struct HelpCommand {
    std::string command;  // empty for the whole help
};

// A command line that cannot run: the message names what is wrong, on one line.
struct UsageError {
    std::string message;
};

using CliCommand = std::variant<CrawlCommand, WarcCommand, MergeCommand, SettingsCommand,
                                DomainCheckCommand, RobotsCommand, HelpCommand, UsageError>;

CliCommand ParseCliArguments(const std::vector<std::string>& arguments);

// "--help" or "-h": among a command's options, it asks for the command's help.
bool IsHelpOption(std::string_view argument);

}  // namespace tolvane::cli
