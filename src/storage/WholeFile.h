#pragma once

#include <cstdint>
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

// The most a data file of the program (settings, recent addresses, filter lists) may hold.
inline constexpr std::uint64_t kLargestDataFile = std::uint64_t{16} << 20;

// The bytes of a file. A missing file gives neither bytes nor error; anything but a regular file
// (a folder, a named pipe, a device), a file larger than maxBytes, or a file that cannot be read
// gives the error.
WholeFileRead ReadWholeFile(const std::filesystem::path& path,
                            std::uint64_t maxBytes = kLargestDataFile);

// "16 MiB": a size limit as messages state it.
std::string SizeLimitText(std::uint64_t bytes);

// Replaces the file by the bytes so that a crash or a full disk leaves either the old file or
// the new one, never a part of either: the bytes go to a new file (mode 0600) in the same
// folder, are flushed to the disk, and that file is renamed over the old one. On failure the
// old file is untouched, the temporary file is removed, and the error says why. A path that is
// a symbolic link has its file replaced, not the link. A target that is no regular file is never
// replaced: a character device (/dev/null, a terminal) or a named pipe that a program reads is
// written to directly, and anything else is refused.
std::optional<StorageError> WriteFileAtomically(const std::filesystem::path& path,
                                                std::string_view bytes);

// WriteFileAtomically for a file written in pieces, so that a large export needs no copy of
// itself in memory: the pieces go to the temporary file (or straight into a character device or
// a named pipe), and Commit renames it over the old file. An object that goes without a
// successful Commit removes its temporary file and leaves the old file as it was.
class FileReplacement {
  public:
    explicit FileReplacement(const std::filesystem::path& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Why the file cannot be written, naming the path as given; nothing while all goes well.
    const std::optional<StorageError>& Failure() const { return failure_; }
    // Writes the bytes after those before; false once anything has failed.
    bool Append(std::string_view bytes);
    // Puts the new file in place; the error when it, or anything before it, failed.
    std::optional<StorageError> Commit();

  private:
    void Fail(int errorNumber);

    std::filesystem::path target_;  // the path as given
    std::filesystem::path file_;    // the file replaced: a link's file, not the link
    std::string temporary_;         // empty when writing straight into a special file
    int fd_ = -1;
    bool committed_ = false;
    std::optional<StorageError> failure_;
};

}  // namespace tolvane
