#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "storage/StorageError.h"

namespace tolvane {

struct WholeFileRead {
    std::optional<std::string> bytes;   // nothing when the file is missing or unreadable
    std::optional<StorageError> error;  // why a file that exists could not be read
};

// The bytes of a file. A missing file gives neither bytes nor error; a folder, or a file that
// cannot be read, gives the error.
WholeFileRead ReadWholeFile(const std::filesystem::path& path);

// Replaces the file by the bytes so that a crash or a full disk leaves either the old file or
// the new one, never a part of either: the bytes go to a new file (mode 0600) in the same
// folder, are flushed to the disk, and that file is renamed over the old one. On failure the
// old file is untouched, the temporary file is removed, and the error says why.
std::optional<StorageError> WriteFileAtomically(const std::filesystem::path& path,
                                                std::string_view bytes);

}  // namespace tolvane
