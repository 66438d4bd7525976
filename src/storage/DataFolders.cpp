/*
 * Finds the folders the program reads from and writes to, and creates the ones it writes to.
 * LocateDataFolders only computes paths, from /proc/self/exe and the environment.
 * CreateDataFolders then makes the data folder and then the auto-save folder inside it. Every path
 * goes through AsFolder, so that each ends in a separator.
 */
#include "storage/DataFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace tolvane {

namespace {

constexpr const char* kDataFolderName = "Tolvane";
constexpr const char* kAutoSaveFolderName = "autosave";

// The path with a separator at its end.
std::filesystem::path AsFolder(std::filesystem::path path) {
    // filename is empty when the path already ends in a separator, so "/a/" is kept, "/a" becomes
    // "/a/", and an empty path stays empty.
    if (!path.empty() && !path.filename().empty()) path += '/';
    return path;
}

std::optional<StorageError> CreateFolder(const std::filesystem::path& folder) {
    std::filesystem::path made;
    // Each part is added and made in turn, so every missing parent is created: "/home/u/x" tries
    // "/", "/home", "/home/u", then "/home/u/x".
    for (const std::filesystem::path& part : folder) {
        // A trailing separator yields an empty last part, which would add nothing.
        if (part.empty()) continue;
        made /= part;
        if (::mkdir(made.c_str(), 0700) == 0) {
            // The umask may have taken bits the owner needs.
            ::chmod(made.c_str(), 0700);
            continue;
        }
        const int failure = errno;
        std::error_code ignored;
        // Something that exists but is not a directory, such as a plain file, stops the walk with
        // the mkdir error.
        if (failure == EEXIST && std::filesystem::is_directory(made, ignored)) continue;
        return StorageError{made.string(), std::generic_category().message(failure)};
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path DataFolderFor(const char* xdgDataHome, const char* home) {
    // A relative or empty XDG_DATA_HOME is passed over.
    if (xdgDataHome != nullptr && std::string_view(xdgDataHome).starts_with('/')) {
        return AsFolder(std::filesystem::path(xdgDataHome) / kDataFolderName);
    }
    if (home != nullptr && *home != '\0') {
        return AsFolder(std::filesystem::path(home) / ".local" / "share" / kDataFolderName);
    }
    return AsFolder(kDataFolderName);
}

std::filesystem::path ProgramFolderFor(const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    // "/usr/bin/tolvane" gives "/usr/share/tolvane/" when that folder exists, else "/usr/bin/".
    if (folder.filename() == "bin") {
        const std::filesystem::path shared = folder.parent_path() / "share" / "tolvane";
        std::error_code ignored;
        if (std::filesystem::is_directory(shared, ignored)) return AsFolder(shared);
    }
    return AsFolder(folder);
}

DataFolders LocateDataFolders() {
    DataFolders folders;
    std::error_code failure;
    const std::filesystem::path executable =
        std::filesystem::read_symlink("/proc/self/exe", failure);
    // Without it the files of the program folder are looked for in the working directory.
    if (!failure) folders.programFolder = ProgramFolderFor(executable);
    folders.dataFolder = DataFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    folders.autoSaveFolder = AsFolder(folders.dataFolder / kAutoSaveFolderName);
    return folders;
}

std::optional<StorageError> CreateDataFolders(const DataFolders& folders) {
    if (auto error = CreateFolder(folders.dataFolder)) return error;
    // The auto-save folder is tried only once the data folder exists.
    return CreateFolder(folders.autoSaveFolder);
}

PreparedFolders PrepareDataFolders() {
    PreparedFolders prepared{LocateDataFolders(), std::nullopt};
    prepared.error = CreateDataFolders(prepared.folders);
    return prepared;
}

}  // namespace tolvane
