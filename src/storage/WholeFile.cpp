#include "storage/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tolvane {

namespace {

StorageError ErrorOf(const std::filesystem::path& path, int errorNumber) {
    return StorageError{path.string(), std::generic_category().message(errorNumber)};
}

// Closes a descriptor when it goes out of scope, unless it was closed on purpose.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closes now; returns the errno of a failed close, else 0.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

// Writes all bytes; the errno of the failure, else 0.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace

WholeFileRead ReadWholeFile(const std::filesystem::path& path) {
    WholeFileRead result;
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno != ENOENT) result.error = ErrorOf(path, errno);
        return result;
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        result.error = ErrorOf(path, errno);
        return result;
    }
    if (S_ISDIR(status.st_mode)) {
        result.error = ErrorOf(path, EISDIR);
        return result;
    }
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            result.error = ErrorOf(path, errno);
            return result;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    result.bytes = std::move(bytes);
    return result;
}

std::optional<StorageError> WriteFileAtomically(const std::filesystem::path& path,
                                                std::string_view bytes) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // A dot name, so that a file left by a crash before the rename does not pass for a list.
    std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    // mkstemp creates the file with mode 0600, failing if the name exists.
    Descriptor file(::mkstemp(temporary.data()));
    if (file.Get() < 0) return ErrorOf(path, errno);

    int failure = WriteAll(file.Get(), bytes);
    if (failure == 0 && ::fsync(file.Get()) != 0) failure = errno;
    if (failure == 0) failure = file.Close();
    if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        return ErrorOf(path, failure);
    }
    // The rename itself reaches the disk with the folder.
    Descriptor folderEntry(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderEntry.Get() >= 0) ::fsync(folderEntry.Get());
    return std::nullopt;
}

}  // namespace tolvane
