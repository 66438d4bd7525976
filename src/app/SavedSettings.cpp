/*
 * Loads from the data folder what the window loads at its start. Each read error, and a settings
 * load that stopped at a value, becomes one notice line instead of ending the run. It also lists
 * the settings as text and puts them under a crawl command before that command's own options are
 * applied again.
 */
#include "app/SavedSettings.h"

#include "app/CliOptions.h"
#include "engine/SettingsOptions.h"
#include "storage/SettingsStore.h"
#include "storage/SettingsText.h"
#include "storage/TextLines.h"

namespace tolvane::cli {

SavedSettings ReadSavedSettings(const std::filesystem::path& dataFolder) {
    SavedSettings saved;
    // The filter lists start as those of the default options before LoadDataFiles fills
    // saved.files.
    saved.files.filters = FilterListsOf(DefaultSearchOptions());
    for (const StorageError& error : LoadDataFiles(dataFolder, saved.files))
        saved.notices.push_back("cannot read " + error.Message());
    // The data files must be loaded first: the settings load is given the number of recent
    // addresses they held.
    SettingsLoad load = LoadSettingsFile(dataFolder, saved.files.recentAddresses.size());
    if (load.error) {
        saved.notices.push_back("cannot read " + load.error->Message() +
                                "; the settings keep their defaults");
    }
    if (load.stoppedAt) {
        saved.notices.push_back(std::string(kSettingsFileName) + ": the value '" +
                                load.stoppedValue + "' of " +
                                std::string(Setting(*load.stoppedAt).key) +
                                " stops the load; it and the settings after it keep their "
                                "defaults");
    }
    saved.settings = std::move(load.settings);
    return saved;
}

std::string SettingsListing(const Settings& settings) {
    std::string listing;
    for (const SettingFile file : {SettingFile::Classic, SettingFile::Added}) {
        // Each of the two settings files is formatted, split into lines and joined again with LF,
        // Classic first.
        for (const std::string& line : SplitLines(FormatSettingsText(settings, file)))
            listing += line + "\n";
    }
    return listing;
}

void UseSavedSettings(const SavedSettings& saved, CrawlCommand& command) {
    command.settings = saved.settings;
    command.inputs.filters = saved.files.filters;
    command.inputs.recentAddresses = saved.files.recentAddresses;
    // Applied after the saved values are copied, so the command line overrides them.
    ApplyOptionUses(command);
}

}  // namespace tolvane::cli
