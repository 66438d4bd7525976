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

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

enum class EntryKind { File, Folder, Other };

struct FolderEntry {
    std::string name;
    unsigned char type;  // d_type; DT_UNKNOWN where the file system does not tell
};

// What an entry is, with links to regular files counted as files and links to folders as
// neither, so that a link loop cannot hold the scan; the size of a file.
EntryKind KindOf(int dirFd, const FolderEntry& entry, std::uint64_t& size, bool needSize) {
    if (entry.type == DT_DIR) return EntryKind::Folder;
    if (entry.type != DT_REG && entry.type != DT_LNK && entry.type != DT_UNKNOWN)
        return EntryKind::Other;
    if (entry.type == DT_REG && !needSize) return EntryKind::File;
    struct stat info {};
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
        return ::fnmatch(mask.c_str(), name.c_str(), 0) == 0;
    });
}

class FolderWalk {
  public:
    FolderWalk(const FolderScanCriteria& criteria, const FolderScanHooks& hooks)
        : criteria_(criteria), hooks_(hooks), masks_(SplitScanList(criteria.mask)) {}

    // False when cancelled.
    bool Scan(const std::string& folder) {
        if (Cancelled()) return false;
        if (hooks_.folderEntered) hooks_.folderEntered(folder);
        DirHandle dir(::opendir(folder.c_str()));
        if (!dir) return true;
        std::vector<FolderEntry> entries = ReadEntries(dir.get());
        std::vector<std::string> subfolders;
        const int dirFd = ::dirfd(dir.get());
        for (const FolderEntry& entry : entries) {
            if (Cancelled()) return false;
            const bool hidden = entry.name.starts_with('.');
            const bool candidate = !hidden && MatchesAnyMask(masks_, entry.name);
            // Without subfolders only a candidate needs a closer look.
            if (!candidate && !criteria_.includeSubfolders) continue;
            std::uint64_t size = 0;
            const EntryKind kind =
                KindOf(dirFd, entry, size, candidate && criteria_.sizeLimit.has_value());
            if (kind == EntryKind::Folder) {
                if (criteria_.includeSubfolders) subfolders.push_back(folder + entry.name + "/");
            } else if (kind == EntryKind::File && candidate &&
                       (!criteria_.sizeLimit || size <= *criteria_.sizeLimit)) {
                if (hooks_.fileFound) hooks_.fileFound(folder + entry.name);
            }
        }
        dir.reset();
        for (const std::string& subfolder : subfolders) {
            if (!Scan(subfolder)) return false;
        }
        return true;
    }

  private:
    bool Cancelled() const { return hooks_.cancelRequested && hooks_.cancelRequested(); }

    // The entries but "." and "..", in byte order of their names, so a scan is reproducible.
    static std::vector<FolderEntry> ReadEntries(DIR* dir) {
        std::vector<FolderEntry> entries;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            entries.push_back(FolderEntry{std::string(name), entry->d_type});
        }
        std::sort(entries.begin(), entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
        return entries;
    }

    const FolderScanCriteria& criteria_;
    const FolderScanHooks& hooks_;
    std::vector<std::string> masks_;
};

// The folder as an absolute path ending with "/".
std::string AbsoluteFolder(const std::string& folder) {
    std::error_code error;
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
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string item(TrimControlAndSpace(text.substr(start, end - start)));
        if (!item.empty() && seen.Add(item)) items.push_back(item);
        start = end + 1;
    }
    return items;
}

bool ScanFolders(const FolderScanCriteria& criteria, const FolderScanHooks& hooks) {
    FolderWalk walk(criteria, hooks);
    std::vector<std::string> folders;
    SortedStringList seen;
    for (const std::string& location : SplitScanList(criteria.location)) {
        std::string folder = AbsoluteFolder(location);
        if (seen.Add(folder)) folders.push_back(std::move(folder));
    }
    for (const std::string& folder : folders) {
        if (!walk.Scan(folder)) return false;
    }
    return true;
}

}  // namespace tolvane
