/*
 * Runs start-up and close against a SessionWindow and gathers every storage error into one list
 * instead of stopping at the first, so each later step still runs.
 */
#include "session/SessionLifecycle.h"

#include <system_error>

#include "storage/SettingsStore.h"

namespace tolvane {

namespace {

// Moves each error of `more` onto the end, so the errors keep the order in which the steps ran.
void Append(StorageErrors& errors, StorageErrors more) {
    errors.insert(errors.end(), std::make_move_iterator(more.begin()),
                  std::make_move_iterator(more.end()));
}

bool FileExists(const std::filesystem::path& path) {
    // An error while checking counts as absent, so a folder that cannot be read means no clip or
    // no internal pages.
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

}  // namespace

StorageErrors OpenSession(const DataFolders& folders, SessionWindow& window,
                          CredentialStore& store) {
    StorageErrors errors;
    if (auto error = CreateDataFolders(folders)) errors.push_back(std::move(*error));

    const std::filesystem::path clip = folders.programFolder / kAnimationFileName;
    window.SetAnimationClip(FileExists(clip) ? clip : std::filesystem::path());
    // The working directory stays as it is: every file is named by its full path.
    window.BuildWindowParts(folders);

    // The window's current lists are taken first, so a list whose file is missing keeps what the
    // window had.
    DataFiles files = window.CurrentDataFiles();
    Append(errors, LoadDataFiles(folders.dataFolder, files));
    window.ShowDataFiles(files);

    window.SetInternalPagesVisible(FileExists(folders.programFolder / kShowAllTabsFileName));

    // Needs the number of recent addresses just loaded, so it has to come after LoadDataFiles.
    SettingsLoad load = LoadSettings(folders.dataFolder, files.recentAddresses.size(), store);
    if (load.error) errors.push_back(std::move(*load.error));
    window.ShowSettings(load.settings);
    // Unchecking the box, by the user or by the load, forgets the recent addresses.
    if (!load.settings.Flag(SettingKey::ShowRecentAddresses)) {
        if (auto error = ForgetRecentAddresses(folders.dataFolder))
            errors.push_back(std::move(*error));
    }
    return errors;
}

StorageErrors CloseSession(const DataFolders& folders, const SessionWindow& window,
                           CredentialStore& store) {
    // Read once, and used both for the recent-address choice and for the save.
    const Settings settings = window.CurrentSettings();
    StorageErrors errors =
        SaveDataFiles(folders.dataFolder, window.CurrentDataFiles(),
                      settings.Flag(SettingKey::ShowRecentAddresses) ? RecentAddressesFile::Write
                                                                     : RecentAddressesFile::Skip);
    Append(errors, SaveSettings(folders.dataFolder, settings, store));
    return errors;
}

}  // namespace tolvane
