#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/SearchOptions.h"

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
// PATH...`: a search with the window's options. The files command's PATHs are the first lines of
// its file list; its folder scan adds the rest when the search starts.
struct CrawlCommand {
    SearchTab tab = SearchTab::Site;
    std::string target;  // the starting address, or the file of addresses; empty for keywords
    SearchOptions options;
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
    // The options of the command line in their order.
    std::vector<OptionUse> optionUses;
};

// `tolvane-cli settings`
struct SettingsCommand {};

struct HelpCommand {};

// A command line that cannot run: the message names what is wrong, on one line.
struct UsageError {
    std::string message;
};

using CliCommand = std::variant<CrawlCommand, SettingsCommand, HelpCommand, UsageError>;

CliCommand ParseCliArguments(const std::vector<std::string>& arguments);

}  // namespace tolvane::cli
