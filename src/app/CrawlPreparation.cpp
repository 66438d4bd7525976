/*
 * Readies a parsed crawl command to run. Saved settings, when asked for, go in first, so that
 * CompleteCrawlOptions lays the command line over them. The notices of both steps print before any
 * refusal. The engine profile is chosen only when completion found no error.
 */
#include "app/CrawlPreparation.h"

#include <iostream>
#include <string>
#include <vector>

#include "app/CliMessages.h"
#include "app/CrawlSetup.h"
#include "app/SavedSettings.h"
#include "storage/DataFolders.h"

namespace tolvane::cli {

std::optional<ExitCode> PrepareCrawl(CrawlCommand& command) {
    if (command.savedSettings) {
        const SavedSettings saved = ReadSavedSettings(LocateDataFolders().dataFolder);
        for (const std::string& notice : saved.notices)
            PrintMessage(notice);
        UseSavedSettings(saved, command);
    }
    std::vector<std::string> notices;
    std::optional<UsageError> error = CompleteCrawlOptions(command, std::cin, notices);
    for (const std::string& notice : notices)
        PrintMessage(notice);
    // Skipped after an error, so only the first refusal is printed.
    if (!error) error = SelectEngineProfile(command, LocateDataFolders().programFolder);
    if (error) {
        PrintMessage(error->message);
        return ExitCode::Refused;
    }
    return std::nullopt;
}

}  // namespace tolvane::cli
