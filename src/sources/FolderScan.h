#pragma once

#include <dirent.h>

#include <cstdint>
#include <functional>
#include <memory>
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

// What one step of a folder scan did.
enum class FolderScanStep { EnteredFolder, LookedAtEntry, Done };

// The folder scan taken one step at a time, so that a caller can run it on a timer: each step
// enters one folder or looks at one of its entries.
class FolderScanner {
  public:
    explicit FolderScanner(FolderScanCriteria criteria);
    ~FolderScanner();
    FolderScanner(const FolderScanner&) = delete;
    FolderScanner& operator=(const FolderScanner&) = delete;

    // Takes the next step, telling the hooks what it finds; Done once there is none left. The
    // hooks' cancelRequested is not asked: the caller decides whether to go on.
    FolderScanStep Next(const FolderScanHooks& hooks);

    struct FolderEntry {
        std::string name;
        unsigned char type;  // d_type; DT_UNKNOWN where the file system does not tell
    };

  private:
    struct DirCloser {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };

    void EnterFolder(const FolderScanHooks& hooks);
    void LookAtEntry(const FolderEntry& entry, const FolderScanHooks& hooks);
    void LeaveFolder();

    FolderScanCriteria criteria_;
    std::vector<std::string> masks_;
    // Folders still to enter, the next one last.
    std::vector<std::string> pendingFolders_;
    std::string folder_;
    std::unique_ptr<DIR, DirCloser> dir_;
    std::vector<FolderEntry> entries_;
    std::size_t nextEntry_ = 0;
    std::vector<std::string> subfolders_;
};

// Adds the files under the criteria's folders, in this order: for each folder, its own files
// whose names match a mask, then, when subfolders are included, each subfolder the same way,
// depth first; entries of a folder in byte order of their names. Hidden entries (names that
// begin with ".") are never added, hidden folders are still entered; only regular files are
// added (a link to one too); links to folders are not followed. A folder that cannot be read,
// or a mask that matches nothing, adds nothing. Returns false when the scan was cancelled.
bool ScanFolders(const FolderScanCriteria& criteria, const FolderScanHooks& hooks);

}  // namespace tolvane
