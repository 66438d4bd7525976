/*
 * Checks the help and usage-error texts of tolvane-cli in two ways. The in-process tests call
 * ParseCliArguments, CliUsage, CommandUsage, UsageErrorText and the kCliOptions table directly.
 * They tie each command's help to the whole help, and its option lines to the scopes InScope
 * reports. The end-to-end tests run the binary through RunCliApart, which captures stderr apart in
 * a temporary file. A help request must print on stdout with an empty stderr and exit 0. A fault
 * must print one line on stderr with an empty stdout and exit 2.
 */
#include "app/CliHelp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/CliOptions.h"
#include "app/CliRunner.h"
#include "storage/TempFolder.h"

namespace tolvane::cli {
namespace {

using tolvane::testing::RunCliApart;
using tolvane::testing::SplitCliRun;
using tolvane::testing::TempFolder;

// These are the nine commands that must each have their own help; CommandUsage must give a value
// for every one of them.
const std::vector<std::string> kCommands = {
    "files", "site", "list", "keywords", "warc", "merge", "settings", "check-domains", "robots"};

// The lines of a text, each with its line end.
std::vector<std::string> LinesOf(const std::string& text) {
    // A final line without '\n' is kept whole: end is npos there, so end - start + 1 wraps around
    // and substr takes the rest. For example, "a\nb" gives "a\n" and "b", and an empty text gives
    // no lines.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start + 1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// "--help", "-h" or "help" asks for the help of the command it follows, wherever it stands among
// that command's arguments; an empty name means the whole help.
TEST(ParseCliArguments, HelpAmongTheOptionsAsksForTheCommandsHelp) {
    struct Row {
        std::vector<std::string> arguments;
        std::optional<std::string> help;  // the command whose help is asked for; "" the whole
    };
    const Row rows[] = {
        {{"--help"}, ""},
        {{"-h"}, ""},
        {{"help"}, ""},
        {{"help", "warc"}, "warc"},
        {{"site", "--help"}, "site"},
        {{"list", "urls.txt", "-h"}, "list"},
        {{"keywords", "--all", "x", "--help"}, "keywords"},
        {{"files", "--include-binary", "-h", "a.txt"}, "files"},
        {{"warc", "--find-hidden", "--help"}, "warc"},
        {{"merge", "-h"}, "merge"},
        {{"settings", "--help"}, "settings"},
        {{"check-domains", "--dns-server", "127.0.0.1:53", "-h"}, "check-domains"},
        {{"robots", "--agent", "T", "--help"}, "robots"},
        // A fault before it does not hide the help.
        {{"site", "--threads", "99", "--bogus", "--help"}, "site"},
        {{"check-domains", "--bogus", "--help"}, "check-domains"},
        {{"robots", "stray", "--help"}, "robots"},
        // An option's value and an operand after "--" are no request for help.
        {{"site", "--agent", "--help", "http://x/"}, std::nullopt},
        {{"site", "--", "--help"}, std::nullopt},
        {{"check-domains", "--", "-h"}, std::nullopt},
        {{"robots", "--agent", "-h", "--url", "http://h/"}, std::nullopt},
    };
    // The parsed variant must hold a HelpCommand exactly when the row expects help. When it does,
    // the command it names must match the row.
    for (const Row& row : rows) {
        const CliCommand command = ParseCliArguments(row.arguments);
        const std::string line = ::testing::PrintToString(row.arguments);
        const auto* help = std::get_if<HelpCommand>(&command);
        ASSERT_EQ(help != nullptr, row.help.has_value()) << line;
        if (help != nullptr) {
            EXPECT_EQ(help->command, *row.help) << line;
        }
    }
    // A "--help" taken as the value of --agent must reach the crawl options unchanged.
    const CliCommand valued = ParseCliArguments({"site", "--agent", "--help", "http://x/"});
    const auto* agent = std::get_if<CrawlCommand>(&valued);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->Options().connection.agent, "--help");
}

// lines[0].substr(19) drops "Usage: tolvane-cli ", which is 7 + 12 = 19 characters. In the whole
// help, a command's usage line stands either after "Usage: " or after the seven spaces that line
// up with it.
TEST(CommandUsage, EachCommandsHelpIsItsPartOfTheWholeHelp) {
    const std::vector<std::string> whole = LinesOf(CliUsage());
    const auto inWhole = [&whole](const std::string& line) {
        return std::find(whole.begin(), whole.end(), line) != whole.end();
    };
    for (const std::string& name : kCommands) {
        const std::optional<std::string> usage = CommandUsage(name);
        ASSERT_TRUE(usage) << name;
        const std::vector<std::string> lines = LinesOf(*usage);
        ASSERT_GE(lines.size(), 5u) << name;
        EXPECT_TRUE(lines[0].starts_with("Usage: tolvane-cli " + name + " ") ||
                    lines[0] == "Usage: tolvane-cli " + name + "\n")
            << lines[0];
        EXPECT_TRUE(inWhole("       tolvane-cli " + lines[0].substr(19)) ||
                    inWhole("Usage: tolvane-cli " + lines[0].substr(19)))
            << name << ": its usage line";
        const auto options = std::find(lines.begin(), lines.end(), "Options:\n");
        ASSERT_NE(options, lines.end()) << name;
        EXPECT_EQ(lines.back(), "  -h, --help               print this help\n") << name;
        // Every option line but the last is a line of the whole help.
        for (auto line = options + 1; line + 1 < lines.end(); ++line)
            EXPECT_TRUE(inWhole(*line)) << name << ": " << *line;
    }
    // Only real command names have their own help. "help", "--help" and the near miss "sites" give
    // none.
    EXPECT_FALSE(CommandUsage("help"));
    EXPECT_FALSE(CommandUsage("--help"));
    EXPECT_FALSE(CommandUsage("sites"));
}

// An option's line "\n  NAME " must appear in a command's help exactly when InScope puts the
// option in that command's scope; site and list share the Crawl scope. robots, check-domains and
// settings are checked by hand below: the help of settings has no line that starts with "--".
TEST(CommandUsage, ListsTheOptionsTheCommandTakesAndNoOthers) {
    for (const CliOption& option : kCliOptions) {
        const std::string line = "\n  " + std::string(option.name) + " ";
        const struct {
            const char* command;
            OptionScope scope;
        } commands[] = {
            {"files", OptionScope::Files}, {"site", OptionScope::Crawl},
            {"list", OptionScope::Crawl},  {"keywords", OptionScope::Keywords},
            {"warc", OptionScope::Warc},   {"merge", OptionScope::Merge},
        };
        for (const auto& command : commands) {
            const std::string usage = *CommandUsage(command.command);
            EXPECT_EQ(usage.find(line) != std::string::npos, InScope(option, command.scope))
                << command.command << " " << option.name;
        }
    }
    for (const char* name : {"--agent NAME", "--url URL", "--file FILE"})
        EXPECT_NE(CommandUsage("robots")->find(std::string("\n  ") + name), std::string::npos);
    EXPECT_NE(CommandUsage("check-domains")->find("\n  --dns-server HOST:PORT   the resolver"),
              std::string::npos);
    EXPECT_EQ(CommandUsage("settings")->find("\n  --"), std::string::npos);
}

// The fault text is followed by a pointer to the help of the first argument when that argument is
// a known command. Otherwise it points to the whole help, also for "help bogus" and for no
// arguments at all.
TEST(UsageErrorText, NamesTheFaultAndTheHelpOfTheCommand) {
    struct Row {
        std::vector<std::string> arguments;
        std::string text;
    };
    const Row rows[] = {
        {{"site", "--bogus"}, "fault; try 'tolvane-cli site --help'"},
        {{"check-domains"}, "fault; try 'tolvane-cli check-domains --help'"},
        {{"bogus"}, "fault; try 'tolvane-cli --help'"},
        {{"help", "bogus"}, "fault; try 'tolvane-cli --help'"},
        {{"--bogus"}, "fault; try 'tolvane-cli --help'"},
        {{}, "fault; try 'tolvane-cli --help'"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(UsageErrorText(UsageError{"fault"}, row.arguments), row.text);
}

// Each row gives the first line of stdout, one option line the command must show and one option
// line of another command it must not show. The last row shows that the invalid value 99 before
// --help still yields the help with exit 0.
TEST(CliHelp, EveryCommandPrintsItsOwnHelpOnStdoutAndExitsZero) {
    TempFolder folder;
    const std::string errPath = (folder.Path() / "stderr.txt").string();
    struct Row {
        std::string arguments;
        std::string firstLine;
        std::string shown;   // a line of an option it takes
        std::string absent;  // an option of another command
    };
    const Row rows[] = {
        {"site --help", "Usage: tolvane-cli site [OPTIONS] URL\n", "\n  --depth all|0..10 ",
         "\n  --include-binary"},
        {"list -h", "Usage: tolvane-cli list [OPTIONS] FILE\n", "\n  --threads 1..30 ",
         "\n  --all "},
        {"keywords --help", "Usage: tolvane-cli keywords [OPTIONS]\n", "\n  --engine NAME ",
         "\n  --mask "},
        {"files --help", "Usage: tolvane-cli files [OPTIONS] [PATH...]\n", "\n  --mask ",
         "\n  --threads "},
        {"warc -h", "Usage: tolvane-cli warc [OPTIONS] FILE...\n", "\n  --site-filter FILE ",
         "\n  --threads "},
        {"merge --help", "Usage: tolvane-cli merge [OPTIONS] FILE...\n", "\n  --output FILE ",
         "\n  --find-hidden"},
        {"settings --help", "Usage: tolvane-cli settings\n", "\n  -h, --help ", "\n  --format"},
        {"check-domains -h", "Usage: tolvane-cli check-domains [--dns-server HOST:PORT] [FILE]\n",
         "\n  --dns-server HOST:PORT ", "\n  --format"},
        {"robots --help", "Usage: tolvane-cli robots --agent NAME --url URL [--file FILE]\n",
         "\n  --agent NAME ", "\n  --format"},
        {"site --threads 99 --help", "Usage: tolvane-cli site [OPTIONS] URL\n",
         "\n  --timeout 5..300 ", "\n  --mask "},
    };
    for (const Row& row : rows) {
        const SplitCliRun run = RunCliApart(row.arguments, errPath);
        EXPECT_EQ(run.exitCode, 0) << row.arguments;
        EXPECT_EQ(run.err, "") << row.arguments;
        EXPECT_TRUE(run.out.starts_with(row.firstLine)) << row.arguments << "\n" << run.out;
        EXPECT_NE(run.out.find(row.shown), std::string::npos) << row.arguments;
        EXPECT_EQ(run.out.find(row.absent), std::string::npos) << row.arguments;
    }
    // The binary's bare --help prints exactly the text CliUsage returns in-process.
    const SplitCliRun whole = RunCliApart("--help", errPath);
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_EQ(whole.out, CliUsage());
}

// "warc --threads" is refused as an unknown option because --threads is not in warc's scope, even
// though site takes it. "help sites" is refused just like the unknown command "sites" on its own.
TEST(CliHelp, AUsageErrorIsOneLineNamingTheFaultAndWhereHelpIs) {
    TempFolder folder;
    const std::string errPath = (folder.Path() / "stderr.txt").string();
    struct Row {
        std::string arguments;
        std::string err;
    };
    const Row rows[] = {
        {"site --bogus http://x/",
         "tolvane-cli: unknown option '--bogus'; try 'tolvane-cli site --help'\n"},
        {"list --threads 99 urls.txt",
         "tolvane-cli: option --threads takes 1..30, not '99'; try 'tolvane-cli list --help'\n"},
        {"keywords stray",
         "tolvane-cli: keywords takes no operand ('stray'); the words go after "
         "--all, --phrase, --any or --without; try 'tolvane-cli keywords "
         "--help'\n"},
        {"merge", "tolvane-cli: merge needs a FILE; try 'tolvane-cli merge --help'\n"},
        {"warc --threads 3 a.warc",
         "tolvane-cli: unknown option '--threads'; try 'tolvane-cli warc --help'\n"},
        {"settings extra",
         "tolvane-cli: settings takes no arguments; try 'tolvane-cli settings --help'\n"},
        {"check-domains a.txt b.txt",
         "tolvane-cli: check-domains takes at most one FILE; try 'tolvane-cli check-domains "
         "--help'\n"},
        {"robots --agent T",
         "tolvane-cli: robots needs --url URL; try 'tolvane-cli robots --help'\n"},
        {"", "tolvane-cli: no command given; try 'tolvane-cli --help'\n"},
        {"sites http://x/", "tolvane-cli: unknown command 'sites'; try 'tolvane-cli --help'\n"},
        {"help sites", "tolvane-cli: unknown command 'sites'; try 'tolvane-cli --help'\n"},
    };
    for (const Row& row : rows) {
        const SplitCliRun run = RunCliApart(row.arguments, errPath);
        EXPECT_EQ(run.exitCode, 2) << row.arguments;
        EXPECT_EQ(run.err, row.err) << row.arguments;
        EXPECT_EQ(run.out, "") << row.arguments;
    }
}

}  // namespace
}  // namespace tolvane::cli
