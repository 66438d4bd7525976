#include "storage/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "storage/RegularFile.h"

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

WholeFileRead ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
    WholeFileRead result;
    RegularFile file(path);
    if (!file.Opened()) {
        if (!file.Missing()) result.error = StorageError{path.string(), file.Failure()};
        return result;
    }
    const auto tooLarge = [&] {
        return StorageError{path.string(), "larger than " + SizeLimitText(maxBytes)};
    };
    if (file.Size() > maxBytes) {
        result.error = tooLarge();
        return result;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(file.Size()));
    char chunk[65536];
    for (;;) {
        const std::optional<std::size_t> got = file.Read(chunk);
        if (!got) {
            result.error = StorageError{path.string(), file.Failure()};
            return result;
        }
        if (*got == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + *got > maxBytes) {
            result.error = tooLarge();
            return result;
        }
        bytes.append(chunk, *got);
    }
    result.bytes = std::move(bytes);
    return result;
}

std::string SizeLimitText(std::uint64_t bytes) {
    if (bytes % (std::uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

namespace {

// Writes into a character device or a named pipe as it is. A pipe that no program reads would
// make the write wait for ever, so it is refused.
std::optional<StorageError> WriteIntoSpecialFile(const std::filesystem::path& path,
                                                 std::string_view bytes) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0) {
        if (errno == ENXIO) return StorageError{path.string(), "no program reads from it"};
        return ErrorOf(path, errno);
    }
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return ErrorOf(path, errno);
    }
    int failure = WriteAll(file.Get(), bytes);
    if (failure == 0) failure = file.Close();
    if (failure != 0) return ErrorOf(path, failure);
    return std::nullopt;
}

std::optional<StorageError> ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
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

}  // namespace

std::optional<StorageError> WriteFileAtomically(const std::filesystem::path& path,
                                                std::string_view bytes) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        // A new file; a link whose file does not exist yet is not followed.
        return ReplaceFile(path, bytes);
    }
    if (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode)) {
        return WriteIntoSpecialFile(path, bytes);
    }
    if (S_ISDIR(target.st_mode)) return ErrorOf(path, EISDIR);
    if (!S_ISREG(target.st_mode)) return StorageError{path.string(), kNotRegularFile};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(path, error);
    if (error) return StorageError{path.string(), error.message()};
    if (std::optional<StorageError> failure = ReplaceFile(file, bytes)) {
        failure->target = path.string();
        return failure;
    }
    return std::nullopt;
}

}  // namespace tolvane
