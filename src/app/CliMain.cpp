#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/email/EmailHarvester.h"
#include "analysis/lists/BuiltinLists.h"
#include "app/CliArguments.h"
#include "app/CliOptions.h"
#include "app/CrawlRun.h"
#include "app/ResultOutput.h"
#include "app/SavedSettings.h"
#include "sources/FileScan.h"
#include "storage/DataFolders.h"

namespace {

using namespace tolvane;

// Filter settings for a command-line run: the defaults of a new installation.
class FixedEmailFilters : public EmailFilterOptions {
  public:
    explicit FixedEmailFilters(EmailFilterSettings settings) : settings_(std::move(settings)) {}
    const EmailFilterSettings& CurrentEmailFilters() const override { return settings_; }

  private:
    EmailFilterSettings settings_;
};

int RunFiles(const cli::FilesCommand& command) {
    FixedEmailFilters filters(DefaultEmailFilters());
    SortedStringList tldList = MakeTldList();
    FoldedStringSet foundEmails;
    PageContext context;
    cli::ResultOutput output(
        stdout, command.format, command.outputFile, cli::RowFlush::Buffered,
        ::isatty(STDOUT_FILENO) ? cli::RowDisplay::Terminal : cli::RowDisplay::Exact);
    EmailHarvester harvester(filters, tldList, foundEmails, output, context);
    for (const std::string& path : command.paths) {
        if (!ScanFileForEmails(path, !command.includeBinary, context, harvester)) {
            std::fprintf(stderr, "tolvane-cli: no such file: %s\n", path.c_str());
        }
        // What a file gave is out before the next one is read.
        output.Flush();
    }
    if (std::optional<std::string> failure = output.Finish()) {
        std::fprintf(stderr, "tolvane-cli: %s\n", failure->c_str());
        return 1;
    }
    return 0;
}

// Prints the settings the window would load; what it could not read goes to stderr.
int RunSettings() {
    const cli::SavedSettings saved = cli::ReadSavedSettings(LocateDataFolders().dataFolder);
    for (const std::string& notice : saved.notices)
        std::fprintf(stderr, "tolvane-cli: %s\n", notice.c_str());
    const std::string listing = cli::SettingsListing(saved.settings);
    if (std::fwrite(listing.data(), 1, listing.size(), stdout) != listing.size() ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tolvane-cli: cannot write the settings\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    cli::CliCommand command = cli::ParseCliArguments(arguments);
    if (auto* error = std::get_if<cli::UsageError>(&command)) {
        std::fprintf(stderr, "tolvane-cli: %s\n%s", error->message.c_str(),
                     cli::CliUsage().c_str());
        return 2;
    }
    if (std::holds_alternative<cli::HelpCommand>(command)) {
        std::fputs(cli::CliUsage().c_str(), stdout);
        return 0;
    }
    if (std::holds_alternative<cli::SettingsCommand>(command)) return RunSettings();
    if (auto* crawl = std::get_if<cli::CrawlCommand>(&command)) {
        return cli::RunCrawl(std::move(*crawl), argc, argv);
    }
    return RunFiles(std::get<cli::FilesCommand>(command));
}
