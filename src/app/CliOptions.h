#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/CliArguments.h"
#include "storage/SettingsTable.h"

namespace tolvane::cli {

// The commands that take an option. Crawl options belong to site, list and keywords; Keywords
// options to keywords alone; FilesAndCrawl options (the form of the results) to every command.
// A command is looked up as Files, Crawl (site and list), Keywords, Warc (which takes the
// crawl's harvesting options) or Merge.
// Searches: files, site, list and keywords, not warc or merge. FilesAndCrawl: every command.
enum class OptionScope : std::uint8_t {
    Files,
    Crawl,
    FilesAndCrawl,
    Searches,
    Keywords,
    Warc,
    Merge
};

// Where an option's value goes: the output format and file, or the command's other parts.
struct OptionTarget {
    OutputFormat* format = nullptr;
    CrawlCommand* crawl = nullptr;
    std::string* outputFile = nullptr;
};

// Applies an option's value (empty for a switch); the one-line message when it is wrong.
using ApplyOption = std::optional<UsageError> (*)(const CliOption& option, const std::string& value,
                                                  OptionTarget& target);

// One option of the command line. In its value name and help line, "{range}" stands for the
// range of its setting and "{default}" for the default; "{default:KEY}" for another setting's.
struct CliOption {
    std::string_view name;              // "--threads"
    std::string_view valueName;         // empty for a switch
    std::string_view help;              // lines after the first are separated by "\n"
    std::optional<SettingKey> setting;  // the window setting it stands for
    OptionScope scope = OptionScope::Crawl;
    ApplyOption apply = nullptr;
};

// An option of a command that reads its own command line (check-domains, robots), as the help
// shows it.
struct OptionHelp {
    std::string_view name;
    std::string_view valueName;  // empty for a switch
    std::string_view help;       // lines after the first are separated by "\n"
};

// Every option, in the order --help lists them.
extern const std::span<const CliOption> kCliOptions;

// The option of that name which the command takes; null when there is none.
const CliOption* FindCliOption(std::string_view name, OptionScope command);

// Whether the command takes the option.
bool InScope(const CliOption& option, OptionScope command);

// The head ("  --name VALUE") and the help text as the help shows them: the help from column 27
// (or after the head, when that is longer), its further lines under it.
std::string HelpLines(std::string_view head, std::string_view help);

// An option's lines in the help.
std::string OptionLines(const CliOption& option);
std::string OptionLines(const OptionHelp& option);

// The lines of every option the command takes, in the table's order.
std::string OptionLinesOf(OptionScope command);

// The names alone of every option the command takes, wrapped at 80 columns.
std::string OptionNames(OptionScope command);

// Applies the options of the command line again, in their order, and the target (over the
// saved settings).
void ApplyOptionUses(CrawlCommand& command);

// A site command's URL, typed into "Starting URL:".
void ApplyTarget(CrawlCommand& command);

}  // namespace tolvane::cli
