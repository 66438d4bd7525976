/*
 * Walks the folders named in a ";"-separated location field one step at a time, reporting each
 * folder entered and each file whose name matches a mask. FolderScanner keeps a stack of pending
 * folders with the next one last. Entering a folder reads and sorts all its entries at once; each
 * later step looks at one entry and collects its subfolders. Leaving a folder pushes those
 * subfolders on top, so they are visited before the folders that were already waiting. ScanFolders
 * calls Next until Done, asking cancelRequested before each step.
 */
#include "sources/FolderScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "analysis/TextHelpers.h"
#include "analysis/lists/SortedStringList.h"

namespace tolvane {

namespace {

enum class EntryKind { File, Folder, Other };

// What an entry is, with links to regular files counted as files and links to folders as
// neither, so that a link loop cannot hold the scan; the size of a file.
EntryKind KindOf(int dirFd, const FolderScanner::FolderEntry& entry, std::uint64_t& size,
                 bool needSize) {
    // d_type settles folders, and types that are neither regular files, links nor unknown, without
    // a system call; fstatat is needed only for links, unknown types, or a regular file whose size
    // is wanted.
    if (entry.type == DT_DIR) return EntryKind::Folder;
    if (entry.type != DT_REG && entry.type != DT_LNK && entry.type != DT_UNKNOWN)
        return EntryKind::Other;
    if (entry.type == DT_REG && !needSize) return EntryKind::File;
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW makes a link to a folder report as a link, not a folder, so it is never
    // entered; only a link is then followed, and it counts only if it ends at a regular file.
    if (::fstatat(dirFd, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::Other;
    if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
    if (S_ISLNK(info.st_mode) && ::fstatat(dirFd, entry.name.c_str(), &info, 0) != 0)
        return EntryKind::Other;
    if (!S_ISREG(info.st_mode)) return EntryKind::Other;
    size = static_cast<std::uint64_t>(info.st_size);
    return EntryKind::File;
}

bool MatchesAnyMask(const std::vector<std::string>& masks, const std::string& name) {
    return std::any_of(masks.begin(), masks.end(), [&](const std::string& mask) {
        // fnmatch with no flags compares case-sensitively, so "*.txt" does not match "A.TXT".
        return ::fnmatch(mask.c_str(), name.c_str(), 0) == 0;
    });
}

// The entries but "." and "..", in byte order of their names, so a scan is reproducible.
std::vector<FolderScanner::FolderEntry> ReadEntries(DIR* dir) {
    std::vector<FolderScanner::FolderEntry> entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        entries.push_back(FolderScanner::FolderEntry{std::string(name), entry->d_type});
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderScanner::FolderEntry& a, const FolderScanner::FolderEntry& b) {
                  return a.name < b.name;
              });
    return entries;
}

// The folder as an absolute path ending with "/".
std::string AbsoluteFolder(const std::string& folder) {
    std::error_code error;
    // A relative folder is made absolute against the current directory; if that fails it is kept
    // as typed, and the trailing "/" lets entry names be appended directly.
    std::string path = std::filesystem::absolute(folder, error).string();
    if (error) path = folder;
    if (!path.ends_with('/')) path += '/';
    return path;
}

}  // namespace

std::vector<std::string> SplitScanList(std::string_view text) {
    std::vector<std::string> items;
    SortedStringList seen;
    std::size_t start = 0;
    // The loop runs once more with start equal to the size, so the last item is taken; "a;;b"
    // gives "a", an empty item that is dropped, then "b", after which start is 5 and the loop
    // ends.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string item(TrimControlAndSpace(text.substr(start, end - start)));
        if (!item.empty() && seen.Add(item)) items.push_back(item);
        start = end + 1;
    }
    return items;
}

FolderScanner::FolderScanner(FolderScanCriteria criteria)
    : criteria_(std::move(criteria)), masks_(SplitScanList(criteria_.mask)) {
    std::vector<std::string> folders;
    SortedStringList seen;
    for (const std::string& location : SplitScanList(criteria_.location)) {
        std::string folder = AbsoluteFolder(location);
        // Duplicates are checked after the folders are made absolute, so "x" typed relatively and
        // its absolute spelling count once.
        if (seen.Add(folder)) folders.push_back(std::move(folder));
    }
    // Reversed so that the first folder typed sits at the back and is entered first.
    pendingFolders_.assign(folders.rbegin(), folders.rend());
}

FolderScanner::~FolderScanner() = default;

FolderScanStep FolderScanner::Next(const FolderScanHooks& hooks) {
    // After the last entry of a folder is looked at, the folder is left at once, so the next call
    // goes straight to the pending folders.
    if (nextEntry_ < entries_.size()) {
        LookAtEntry(entries_[nextEntry_++], hooks);
        if (nextEntry_ == entries_.size()) LeaveFolder();
        return FolderScanStep::LookedAtEntry;
    }
    if (pendingFolders_.empty()) return FolderScanStep::Done;
    EnterFolder(hooks);
    return FolderScanStep::EnteredFolder;
}

void FolderScanner::EnterFolder(const FolderScanHooks& hooks) {
    folder_ = std::move(pendingFolders_.back());
    pendingFolders_.pop_back();
    if (hooks.folderEntered) hooks.folderEntered(folder_);
    dir_.reset(::opendir(folder_.c_str()));
    // A folder that cannot be opened is still reported as entered; entries_ is already empty from
    // the last LeaveFolder, so the next step moves on.
    if (!dir_) return;
    entries_ = ReadEntries(dir_.get());
    nextEntry_ = 0;
    // An empty folder must be left here, because Next leaves a folder only after looking at one of
    // its entries.
    if (entries_.empty()) LeaveFolder();
}

void FolderScanner::LookAtEntry(const FolderEntry& entry, const FolderScanHooks& hooks) {
    const bool hidden = entry.name.starts_with('.');
    // Hidden names are never candidates, but a hidden folder can still be queued below when
    // subfolders are included.
    const bool candidate = !hidden && MatchesAnyMask(masks_, entry.name);
    // Without subfolders only a candidate needs a closer look.
    if (!candidate && !criteria_.includeSubfolders) return;
    std::uint64_t size = 0;
    const EntryKind kind =
        KindOf(::dirfd(dir_.get()), entry, size, candidate && criteria_.sizeLimit.has_value());
    if (kind == EntryKind::Folder) {
        if (criteria_.includeSubfolders) subfolders_.push_back(folder_ + entry.name + "/");
    } else if (kind == EntryKind::File && candidate &&
               (!criteria_.sizeLimit || size <= *criteria_.sizeLimit)) {
        if (hooks.fileFound) hooks.fileFound(folder_ + entry.name);
    }
}

void FolderScanner::LeaveFolder() {
    dir_.reset();
    entries_.clear();
    nextEntry_ = 0;
    // Depth first: the subfolders come next, in their order, before the folders that wait.
    pendingFolders_.insert(pendingFolders_.end(), subfolders_.rbegin(), subfolders_.rend());
    subfolders_.clear();
}

bool ScanFolders(const FolderScanCriteria& criteria, const FolderScanHooks& hooks) {
    FolderScanner scanner(criteria);
    for (;;) {
        // Cancellation is asked before every step, including the one that would return Done.
        if (hooks.cancelRequested && hooks.cancelRequested()) return false;
        if (scanner.Next(hooks) == FolderScanStep::Done) return true;
    }
}

}  // namespace tolvane
