#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// What the folder scan of the files tab looks for ("Add files from a folder to search list").
struct FolderScanCriteria {
    std::string mask;      // "File type:", masks separated by ";", e.g. "*.txt;*.htm?"
    std::string location;  // "Location:", folders separated by ";"
    bool includeSubfolders = false;
    std::optional<std::uint64_t> sizeLimit;  // in bytes; a larger file is not added
};

// How the scan talks to its caller: each folder entered (the window shows it in the location
// field), each file found (appended to the file list), and whether to stop now, asked before
// each directory entry (the window processes its events there). Missing hooks do nothing.
struct FolderScanHooks {
    std::function<void(const std::string& folder)> folderEntered;
    std::function<void(const std::string& path)> fileFound;
    std::function<bool()> cancelRequested;
};

// The "Skip files larger than N Kb" limit: a kilobyte here is 1000 bytes.
constexpr std::uint64_t SizeLimitBytes(int kilobytes) {
    return static_cast<std::uint64_t>(kilobytes < 0 ? 0 : kilobytes) * 1000u;
}

// The items of a ";"-separated field, each trimmed, without empty items and without
// duplicates that differ only in letter case (the first spelling stays).
std::vector<std::string> SplitScanList(std::string_view text);

// Adds the files under the criteria's folders, in this order: for each folder, its own files
// whose names match a mask, then, when subfolders are included, each subfolder the same way,
// depth first; entries of a folder in byte order of their names. Hidden entries (names that
// begin with ".") are never added, hidden folders are still entered; only regular files are
// added (a link to one too); links to folders are not followed. A folder that cannot be read,
// or a mask that matches nothing, adds nothing. Returns false when the scan was cancelled.
bool ScanFolders(const FolderScanCriteria& criteria, const FolderScanHooks& hooks);

}  // namespace tolvane
