#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tolvane {

struct FileWriteResult {
    bool written = false;
    std::string error;  // why not, naming the file, when not written
};

// Writes an export or an auto-save through WriteFileAtomically (a temporary file of mode 0600
// renamed over `file`): a crash or a full disk leaves the old file or the new one. The error
// names the file the user chose.
FileWriteResult WriteResultsFile(const std::filesystem::path& file, std::string_view content);

}  // namespace tolvane
