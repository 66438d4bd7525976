/*
 * Wraps a read-only file descriptor. The constructor opens and checks the path, and it keeps the
 * descriptor only for a regular file. Read then fills buffers until it returns 0, and the
 * destructor closes the descriptor. A failure at either stage is kept as text in failure_, and a
 * missing path is told apart from other failures.
 */
#include "storage/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tolvane {

namespace {

std::string ReasonOf(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

}  // namespace

RegularFile::RegularFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only ENOENT counts as missing; any other failure, such as EACCES, keeps its reason and
        // leaves Missing false.
        missing_ = errno == ENOENT;
        if (!missing_) failure_ = ReasonOf(errno);
        return;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        failure_ = ReasonOf(errno);
    } else if (S_ISDIR(status.st_mode)) {
        // A directory gets the system's own message rather than kNotRegularFile.
        failure_ = ReasonOf(EISDIR);
    } else if (!S_ISREG(status.st_mode)) {
        failure_ = kNotRegularFile;
    }
    if (!failure_.empty()) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(status.st_size);
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::size_t> RegularFile::Read(std::span<char> buffer) {
    // A file that was never opened gives nothing and keeps the reason from the constructor.
    if (fd_ < 0) return std::nullopt;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        // A read interrupted by a signal is retried rather than reported.
        if (errno == EINTR) continue;
        failure_ = ReasonOf(errno);
        return std::nullopt;
    }
}

}  // namespace tolvane
