#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tolvane {

// Why a path that names something else than a file is not read.
inline constexpr const char* kNotRegularFile = "not a regular file";

// A file opened for reading that can neither hang nor flood its reader: opening never waits (a
// named pipe without a writer would wait for ever), and anything but a regular file is refused
// (a device such as /dev/zero never ends).
class RegularFile {
  public:
    explicit RegularFile(const std::filesystem::path& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool Opened() const { return fd_ >= 0; }
    // Nothing of that name exists.
    bool Missing() const { return missing_; }
    // Why a path that exists was not opened, or why the last Read failed.
    const std::string& Failure() const { return failure_; }
    // The size when it was opened.
    std::uint64_t Size() const { return size_; }
    // Reads the next bytes into buffer: their count, 0 at the end of the file, or nothing when
    // the read failed (Failure() says why).
    std::optional<std::size_t> Read(std::span<char> buffer);

  private:
    int fd_ = -1;
    bool missing_ = false;
    std::string failure_;
    std::uint64_t size_ = 0;
};

}  // namespace tolvane
