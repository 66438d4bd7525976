/*
 * Checks that the path names a file, then writes atomically; each failure message starts with the
 * quoted path.
 */
#include "results/WriteResultsFile.h"

#include "storage/WholeFile.h"

namespace tolvane {

FileWriteResult WriteResultsFile(const std::filesystem::path& file, std::string_view content) {
    // Caught first, so no temporary file is made for such a path.
    if (!file.has_filename()) {
        return {false, "Could not write \"" + file.string() + "\": the path names no file"};
    }
    if (std::optional<StorageError> error = WriteFileAtomically(file, content)) {
        return {false, "Could not write \"" + file.string() + "\": " + error->reason};
    }
    return {true, {}};
}

}  // namespace tolvane
