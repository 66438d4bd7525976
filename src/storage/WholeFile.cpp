#include "storage/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "storage/RegularFile.h"

namespace tolvane {

namespace {

// The longest name a folder entry may have on the file systems we write to (NAME_MAX).
constexpr std::size_t kLongestName = 255;
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

// The temporary file's name for a file: a dot name, so that a file left by a crash before the
// rename does not pass for a list, followed by as much of the file's name as leaves room for
// mkstemp's suffix within kLongestName; a name is cut before a UTF-8 continuation byte, so
// that what is kept stays readable.
std::string TemporaryName(const std::string& name) {
    std::size_t kept = std::min(name.size(), kLongestName - 1 - kTemporarySuffix.size());
    if (kept < name.size()) {
        while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
            --kept;
    }
    return "." + name.substr(0, kept) + std::string(kTemporarySuffix);
}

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

FileReplacement::FileReplacement(const std::filesystem::path& path) : target_(path), file_(path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) {
        if (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode)) {
            // A pipe that no program reads would make the write wait for ever, so it is refused.
            fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
            if (fd_ < 0) {
                if (errno == ENXIO) {
                    failure_ = StorageError{path.string(), "no program reads from it"};
                } else {
                    Fail(errno);
                }
                return;
            }
            const int flags = ::fcntl(fd_, F_GETFL);
            if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) Fail(errno);
            return;
        }
        if (S_ISDIR(target.st_mode)) {
            Fail(EISDIR);
            return;
        }
        if (!S_ISREG(target.st_mode)) {
            failure_ = StorageError{path.string(), kNotRegularFile};
            return;
        }
        std::error_code error;
        file_ = std::filesystem::canonical(path, error);
        if (error) {
            failure_ = StorageError{path.string(), error.message()};
            return;
        }
    }
    // A new file; a link whose file does not exist yet is not followed.
    const std::filesystem::path folder =
        file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    temporary_ = (folder / TemporaryName(file_.filename().string())).string();
    // mkstemp creates the file with mode 0600, failing if the name exists.
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) {
        temporary_.clear();
        Fail(errno);
    }
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void FileReplacement::Fail(int errorNumber) {
    if (!failure_) failure_ = ErrorOf(target_, errorNumber);
}

bool FileReplacement::Append(std::string_view bytes) {
    if (failure_) return false;
    if (const int failure = WriteAll(fd_, bytes); failure != 0) Fail(failure);
    return !failure_;
}

std::optional<StorageError> FileReplacement::Commit() {
    if (failure_) return failure_;
    if (!temporary_.empty() && ::fsync(fd_) != 0) Fail(errno);
    Descriptor file(fd_);
    fd_ = -1;
    if (const int failure = file.Close(); failure != 0) Fail(failure);
    if (failure_) return failure_;
    if (temporary_.empty()) return std::nullopt;
    if (::rename(temporary_.c_str(), file_.c_str()) != 0) {
        Fail(errno);
        return failure_;
    }
    committed_ = true;
    // The rename itself reaches the disk with the folder.
    const std::filesystem::path folder =
        file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    Descriptor folderEntry(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderEntry.Get() >= 0) ::fsync(folderEntry.Get());
    return std::nullopt;
}

std::optional<StorageError> WriteFileAtomically(const std::filesystem::path& path,
                                                std::string_view bytes) {
    FileReplacement file(path);
    file.Append(bytes);
    return file.Commit();
}

}  // namespace tolvane
