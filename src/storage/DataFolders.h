#pragma once

#include <filesystem>
#include <optional>

#include "storage/StorageError.h"

namespace tolvane {

// Where the program keeps its files. Each path ends with a separator.
struct DataFolders {
    // Read-only files installed with the program ("searchengines.txt", "showalltabs.txt", ...).
    std::filesystem::path programFolder;
    // The user's settings, lists and recent addresses.
    std::filesystem::path dataFolder;
    // "autosave" in the data folder.
    std::filesystem::path autoSaveFolder;
};

// The data folder for the environment's XDG_DATA_HOME and HOME (either may be null):
// "$XDG_DATA_HOME/Tolvane/" when XDG_DATA_HOME is an absolute path, else
// "$HOME/.local/share/Tolvane/", else the relative folder "Tolvane/", which names a folder of
// the working directory at each use.
std::filesystem::path DataFolderFor(const char* xdgDataHome, const char* home);

// The program folder for the path of the executable: "<prefix>/share/tolvane/" when the
// executable sits in "<prefix>/bin/" and that folder exists (an installed program), else the
// executable's own folder (a build tree).
std::filesystem::path ProgramFolderFor(const std::filesystem::path& executable);

// The folders of this process and user; nothing is created.
DataFolders LocateDataFolders();

// Creates the data folder (with its missing parents) and the auto-save folder, each new folder
// with mode 0700. Folders that exist are left as they are.
std::optional<StorageError> CreateDataFolders(const DataFolders& folders);

struct PreparedFolders {
    DataFolders folders;
    std::optional<StorageError> error;
};

// Start-up: the folders of this process and user, created where missing.
PreparedFolders PrepareDataFolders();

}  // namespace tolvane
