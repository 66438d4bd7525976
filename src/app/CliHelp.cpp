/*
 * Builds the help texts from one table of commands. CliUsage joins every row's synopsis and
 * summary, then the options grouped by scope. CommandUsage renders a single row with its own
 * options and the help switch. UsageErrorText points a usage fault at the command's help when the
 * line starts with a known command. FindCommand is the one lookup the last two share.
 */
#include "app/CliHelp.h"

#include "app/CliOptions.h"
#include "app/DomainCheckArguments.h"
#include "app/OptionHelpText.h"
#include "app/RobotsArguments.h"

namespace tolvane::cli {

namespace {

// A command as the help shows it. The whole help and the command's own help are both made from
// its row, so the two never tell different stories.
struct CommandHelp {
    std::string_view name;
    std::string_view synopsis;  // the command line, after "tolvane-cli "
    std::string_view label;     // the command as the list of commands names it
    std::string_view summary;   // what it does; lines after the first are separated by "\n"
    // A function rather than a string, so a row can hold a captureless lambda or a shared function
    // such as NoOptions.
    std::string (*options)();   // the lines of its options
};

std::string NoOptions() {
    return {};
}

// Row order is the order of the usage lines and the summaries. A command without a row gets no
// help of its own, and UsageErrorText then points at the whole help.
const CommandHelp kCommands[] = {
    {"files", "files [OPTIONS] [PATH...]", "files PATH...",
     "scan the named files for e-mail addresses, one after another,\n"
     "then the files the folder scan finds",
     [] { return OptionLinesOf(OptionScope::Files); }},
    {"site", "site [OPTIONS] URL", "site URL", "crawl a web site from its starting address",
     [] { return OptionLinesOf(OptionScope::Crawl); }},
    {"list", "list [OPTIONS] FILE", "list FILE", "crawl from the addresses in FILE, one per line",
     [] { return OptionLinesOf(OptionScope::Crawl); }},
    {"keywords", "keywords [OPTIONS]", "keywords",
     "crawl the result pages a search engine gives for the\n"
     "keywords, and the pages they link to",
     [] { return OptionLinesOf(OptionScope::Keywords); }},
    {"warc", "warc [OPTIONS] FILE...", "warc FILE...",
     "read the pages that web archives (WARC files, plain or\n"
     "gzipped) hold, as a site search reads what it downloads",
     [] { return OptionLinesOf(OptionScope::Warc); }},
    {"merge", "merge [OPTIONS] FILE...", "merge FILE...",
     "join the results CSV files of several runs: one row per\n"
     "address, the first one met",
     [] { return OptionLinesOf(OptionScope::Merge); }},
    {"settings", "settings", "settings",
     "print the settings the window saved as it would load them,\n"
     "one key=value line each (never a password)",
     NoOptions},
    {"check-domains", "check-domains [--dns-server HOST:PORT] [FILE]", "check-domains [FILE]",
     "read addresses, one a line, from FILE (stdin without it\n"
     "or with -) and print ADDRESS<TAB>STATUS for each, in\n"
     "their order: whether the domain can receive mail, one of\n"
     "mx, implicit, null-mx, no-mail, no-domain, unknown;\n"
     "a line that is no address gets not-an-address",
     DomainCheckOptionLines},
    {"robots", "robots --agent NAME --url URL [--file FILE]", "robots",
     "print allowed or disallowed: whether the robots.txt of\n"
     "the site of URL (or FILE) lets the crawler NAME fetch it",
     RobotsOptionLines},
};

const CommandHelp* FindCommand(std::string_view name) {
    for (const CommandHelp& command : kCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

std::string Summary(const CommandHelp& command) {
    return HelpLines("  " + std::string(command.label), command.summary);
}

// The summary alone, its lines under one another.
std::string IndentedSummary(const CommandHelp& command) {
    // "a\nb" becomes "  a\n  b\n": two spaces start the text and follow every line break.
    std::string lines = "  ";
    for (const char c : command.summary) {
        lines += c;
        if (c == '\n') lines += "  ";
    }
    return lines + '\n';
}

}  // namespace

std::string CliUsage() {
    std::string usage;
    for (const CommandHelp& command : kCommands) {
        // The first synopsis follows "Usage: "; the rest get seven spaces, its length, so the
        // synopses line up.
        usage += &command == &kCommands[0] ? "Usage: " : "       ";
        usage += "tolvane-cli ";
        usage += command.synopsis;
        usage += '\n';
    }
    usage += "       tolvane-cli --help\n\n";
    for (const CommandHelp& command : kCommands)
        usage += Summary(command);
    usage += "\nOptions of files:\n" + OptionLinesOf(OptionScope::Files);
    usage += "\nOptions of site, list and keywords:\n" + OptionLinesOf(OptionScope::Crawl);
    usage += "\nOptions of keywords alone:\n";
    // Only rows whose scope is exactly Keywords are listed; the crawl options that keywords also
    // takes were shown in the section above.
    for (const CliOption& option : kCliOptions) {
        if (option.scope == OptionScope::Keywords) usage += OptionLines(option);
    }
    // Warc and merge options are described in the sections above, so only their names are listed
    // here.
    usage += "\nOptions of warc, as above:\n" + OptionNames(OptionScope::Warc);
    usage += "\nOptions of merge, as above:\n" + OptionNames(OptionScope::Merge);
    usage += "\nOptions of check-domains:\n" + DomainCheckOptionLines();
    usage += "\nOptions of robots:\n" + RobotsOptionLines();
    return usage;
}

std::optional<std::string> CommandUsage(std::string_view name) {
    const CommandHelp* command = FindCommand(name);
    // nullopt for a name not in kCommands; PrintHelp then prints nothing.
    if (command == nullptr) return std::nullopt;
    std::string usage = "Usage: tolvane-cli " + std::string(command->synopsis) + "\n\n";
    usage += IndentedSummary(*command);
    // The settings row gives NoOptions, so its "Options:" section holds only the help line.
    usage += "\nOptions:\n" + command->options();
    usage += HelpLines("  -h, --help", "print this help");
    return usage;
}

std::string UsageErrorText(const UsageError& error, const std::vector<std::string>& arguments) {
    std::string help = "tolvane-cli ";
    // For "help foo", "help" has no row, so the hint is 'tolvane-cli --help'; an empty line gets
    // the same hint.
    if (!arguments.empty() && FindCommand(arguments[0]) != nullptr) help += arguments[0] + " ";
    return error.message + "; try '" + help + "--help'";
}

}  // namespace tolvane::cli
