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

// One option of the command line. Its value name and help may hold fields filled in from the
// settings table (see HelpPlaceholders.h): "{range}" stands for the range of its setting,
// "{default}" for the default, "{default:KEY}" for another setting's.
struct CliOption {
    std::string_view name;              // "--threads"
    std::string_view valueName;         // empty for a switch
    std::string_view help;              // lines after the first are separated by "\n"
    std::optional<SettingKey> setting;  // the window setting it stands for
    OptionScope scope = OptionScope::Crawl;
    ApplyOption apply = nullptr;
};

// Every option, in the order --help lists them.
extern const std::span<const CliOption> kCliOptions;

// The option of that name which the command takes; null when there is none.
const CliOption* FindCliOption(std::string_view name, OptionScope command);

// Whether the command takes the option.
bool InScope(const CliOption& option, OptionScope command);

// Applies the options of the command line again, in their order, and the target (over the
// saved settings).
void ApplyOptionUses(CrawlCommand& command);

// A site command's URL, typed into "Starting URL:".
void ApplyTarget(CrawlCommand& command);

}  // namespace tolvane::cli
