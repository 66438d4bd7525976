/*
 * Loads and saves the settings across "optset.dat", "options.txt" and a credential store. Loading
 * decodes and reads "optset.dat", then reads "options.txt" over the result, then fills the secret
 * settings from the store. Saving first passes the settings through SettingsAsStored, then writes
 * both files and the secrets.
 */
#include "storage/SettingsStore.h"

#include "storage/SettingsText.h"
#include "storage/WholeFile.h"

namespace tolvane {

namespace {

// The settings added since, over the classic ones: the file's faults are left out, as its
// settings then simply keep their defaults.
void LoadAddedSettings(const std::filesystem::path& dataFolder, std::size_t recentAddressCount,
                       Settings& settings) {
    const WholeFileRead file = ReadWholeFile(dataFolder / kAddedSettingsFileName);
    // A missing or unreadable "options.txt" is passed over, and its error is not reported.
    if (!file.bytes) return;
    // The settings read so far go in as the starting point, and ReadSettingsText's result replaces
    // them.
    settings =
        ReadSettingsText(*file.bytes, recentAddressCount, SettingFile::Added, settings).settings;
}

}  // namespace

SettingsLoad LoadSettingsFile(const std::filesystem::path& dataFolder,
                              std::size_t recentAddressCount) {
    SettingsLoad load;
    WholeFileRead file = ReadWholeFile(dataFolder / kSettingsFileName);
    // When the file cannot be read, the defaults stay, the error is kept, and "options.txt" is
    // still read.
    load.error = std::move(file.error);
    if (file.bytes) {
        load.fileFound = true;
        SettingsTextLoad text =
            ReadSettingsText(DecodeSettingsFile(*file.bytes), recentAddressCount);
        load.settings = std::move(text.settings);
        load.stoppedAt = text.stoppedAt;
        load.stoppedValue = std::move(text.stoppedValue);
    }
    // This also runs when "optset.dat" is missing, so "options.txt" then applies over the
    // defaults.
    LoadAddedSettings(dataFolder, recentAddressCount, load.settings);
    return load;
}

SettingsLoad LoadSettings(const std::filesystem::path& dataFolder, std::size_t recentAddressCount,
                          CredentialStore& store) {
    SettingsLoad load = LoadSettingsFile(dataFolder, recentAddressCount);
    for (const SettingDefinition& row : kSettingsTable) {
        if (row.secrecy != SettingSecrecy::Secret) continue;
        // A secret the store lacks becomes empty, replacing any text the files gave. SetText also
        // turns CR and LF into spaces.
        load.settings.SetText(row.id, store.Load(row.key).value_or(""));
    }
    return load;
}

std::optional<StorageError> SaveSettingsFile(const std::filesystem::path& dataFolder,
                                             const Settings& settings) {
    if (auto error = WriteFileAtomically(dataFolder / kSettingsFileName,
                                         EncodeSettingsFile(FormatSettingsText(settings))))
        return error;
    // Reached only when "optset.dat" was written.
    return WriteFileAtomically(dataFolder / kAddedSettingsFileName,
                               FormatSettingsText(settings, SettingFile::Added));
}

StorageErrors SaveSettings(const std::filesystem::path& dataFolder, const Settings& given,
                           CredentialStore& store) {
    // The caller's settings stay unchanged; the files and the store get this copy.
    const Settings settings = SettingsAsStored(given);
    StorageErrors errors;
    if (auto error = SaveSettingsFile(dataFolder, settings)) errors.push_back(std::move(*error));
    for (const SettingDefinition& row : kSettingsTable) {
        if (row.secrecy != SettingSecrecy::Secret) continue;
        const std::string& secret = settings.Text(row.id);
        // An empty secret removes the entry rather than storing an empty one. A refusal either way
        // adds an error that names the key, and the other secrets are still tried.
        const bool kept = secret.empty() ? store.Forget(row.key) : store.Save(row.key, secret);
        if (!kept) {
            errors.push_back(
                StorageError{"credential store entry " + std::string(row.key), "not written"});
        }
    }
    return errors;
}

}  // namespace tolvane
