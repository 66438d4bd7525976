/*
 * Entry point of tolvane-cli. main copies the arguments after the program name, ParseCliArguments
 * turns them into one command, and RunCommand hands it to its run. ExitStatus turns the run's
 * ExitCode into the process status. Usage errors go to stderr with a hint and give Refused; help
 * and the settings listing are printed here.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CliArguments.h"
#include "app/CliHelp.h"
#include "app/CliMessages.h"
#include "app/CrawlRun.h"
#include "app/DomainCheckRun.h"
#include "app/ExitCode.h"
#include "app/MergeRun.h"
#include "app/RobotsRun.h"
#include "app/SavedSettings.h"
#include "app/WarcRun.h"
#include "storage/DataFolders.h"

namespace {

using namespace tolvane;
using cli::ExitCode;

// Prints the settings the window would load; what it could not read goes to stderr.
ExitCode RunSettings() {
    const cli::SavedSettings saved = cli::ReadSavedSettings(LocateDataFolders().dataFolder);
    for (const std::string& notice : saved.notices)
        cli::PrintMessage(notice);
    const std::string listing = cli::SettingsListing(saved.settings);
    // Both the write count and the flush are checked, so a write that fails, as on a closed pipe
    // or a full disk, gives Failed instead of Success.
    if (std::fwrite(listing.data(), 1, listing.size(), stdout) != listing.size() ||
        std::fflush(stdout) != 0) {
        cli::PrintMessage("cannot write the settings");
        return ExitCode::Failed;
    }
    return ExitCode::Success;
}

ExitCode PrintHelp(const cli::HelpCommand& help) {
    const std::string text =
        help.command.empty() ? cli::CliUsage() : cli::CommandUsage(help.command).value_or("");
    std::fputs(text.c_str(), stdout);
    return ExitCode::Success;
}

// Runs the command the arguments name; the event loop, where one is needed, is made by the run.
ExitCode RunCommand(cli::CliCommand command, const std::vector<std::string>& arguments, int argc,
                    char** argv) {
    if (auto* error = std::get_if<cli::UsageError>(&command)) {
        cli::PrintMessage(cli::UsageErrorText(*error, arguments));
        return ExitCode::Refused;
    }
    if (auto* help = std::get_if<cli::HelpCommand>(&command)) return PrintHelp(*help);
    if (std::holds_alternative<cli::SettingsCommand>(command)) return RunSettings();
    if (auto* warc = std::get_if<cli::WarcCommand>(&command)) return cli::RunWarc(std::move(*warc));
    if (auto* merge = std::get_if<cli::MergeCommand>(&command))
        return cli::RunMerge(std::move(*merge));
    if (auto* check = std::get_if<cli::DomainCheckCommand>(&command))
        return cli::RunDomainCheck(*check, argc, argv);
    if (auto* robots = std::get_if<cli::RobotsCommand>(&command)) return cli::RunRobots(*robots);
    // Every other alternative of CliCommand returns above, so only a CrawlCommand reaches this
    // std::get.
    return cli::RunCrawl(std::move(std::get<cli::CrawlCommand>(command)), argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is left out, so arguments[0] is the command word the parsers expect.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return cli::ExitStatus(RunCommand(cli::ParseCliArguments(arguments), arguments, argc, argv));
}
