#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tolvane {

struct FileWriteResult {
    bool written = false;
    std::string error;  // why not, naming the file, when not written
};

// Writes the content to a new temporary file (mode 0600) in the folder of `file`, flushes it to
// the disk and renames it over `file`, so that a crash or a full disk leaves the old file or
// the new one, never a part of either. When anything fails the old file stays as it was and the
// temporary file is removed.
FileWriteResult WriteResultsFile(const std::filesystem::path& file, std::string_view content);

}  // namespace tolvane
