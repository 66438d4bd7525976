#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/CliArguments.h"
#include "storage/DataFiles.h"
#include "storage/Settings.h"

namespace tolvane::cli {

// What the window would load from the data folder at its start: the recent addresses and the
// filter lists (the built-in ones where no file exists), then the settings under the load's
// rules. The passwords are not read: the command line never takes them from the store.
struct SavedSettings {
    DataFiles files;
    Settings settings;
    // One line each for what a user should know: a file that could not be read, a stopped
    // load.
    std::vector<std::string> notices;
};

SavedSettings ReadSavedSettings(const std::filesystem::path& dataFolder);

// The settings text, one "key=value" line each (LF), in the order of the settings file.
std::string SettingsListing(const Settings& settings);

// Puts the saved settings and lists under a crawl command, then applies its command line
// again, so that it overrides them.
void UseSavedSettings(const SavedSettings& saved, CrawlCommand& command);

}  // namespace tolvane::cli
