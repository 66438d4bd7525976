#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "storage/CredentialStore.h"
#include "storage/Settings.h"
#include "storage/StorageError.h"

namespace tolvane {

inline constexpr const char* kSettingsFileName = "optset.dat";
// The settings added since, as plain "key=value" lines.
inline constexpr const char* kAddedSettingsFileName = "options.txt";

struct SettingsLoad {
    Settings settings;
    bool fileFound = false;
    // Where a value stopped the load (see ReadSettingsText).
    std::optional<SettingKey> stoppedAt;
    std::string stoppedValue;
    // Why a settings file that exists could not be read; the defaults stay.
    std::optional<StorageError> error;
};

// The settings of "optset.dat" in the data folder, then those of "options.txt"; the defaults
// where a file is missing. A value that stops the load of one file leaves the other's alone. The
// passwords stay empty: they are never in the file. recentAddressCount is the number of items
// of "Starting URL:" (see ReadSettingsText).
SettingsLoad LoadSettingsFile(const std::filesystem::path& dataFolder,
                              std::size_t recentAddressCount);

// The two passwords from the store (empty where it has none), then the file.
SettingsLoad LoadSettings(const std::filesystem::path& dataFolder, std::size_t recentAddressCount,
                          CredentialStore& store);

// Writes "optset.dat" and "options.txt", without the passwords.
std::optional<StorageError> SaveSettingsFile(const std::filesystem::path& dataFolder,
                                             const Settings& settings);

// Writes "optset.dat", then the two passwords to the store (an empty one is removed from it);
// a password in the proxy address goes to the store as the proxy password (SettingsAsStored).
StorageErrors SaveSettings(const std::filesystem::path& dataFolder, const Settings& settings,
                           CredentialStore& store);

}  // namespace tolvane
