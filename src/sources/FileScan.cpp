/*
 * Reads one local regular file in chunks into a caller-owned buffer and feeds each chunk to an
 * EmailHarvester. Open refuses anything but a regular file. Next calls read() until it gets a
 * non-empty chunk, reaches the end or hits an error, and closes the descriptor itself at the end.
 * ScanFileForEmails sets the context's location before the first chunk and calls EndFile after the
 * last.
 */
#include "sources/FileScan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace tolvane {

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool FileChunkReader::Open(const std::string& path, bool skipBinary) {
    Close();
    skipBinary_ = skipBinary;
    // Without O_NONBLOCK, opening a named pipe would wait for a writer; a regular file reads
    // the same either way.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // When open fails but stat still sees a regular file (one without read permission, say), this
    // returns true with fd_ left at -1, so Next yields nothing and the file scans as empty.
    if (fd < 0) return IsRegularFile(path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    fd_ = fd;
    return true;
}

std::string_view FileChunkReader::Next(std::span<char> buffer) {
    while (fd_ >= 0) {
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        // A read interrupted by a signal is retried, not taken as the end of the content.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
        if (skipBinary_) {
            // At a zero byte the descriptor is closed, so the following call returns empty, and
            // only the bytes before the zero are handed out; a zero at offset 0 leaves an empty
            // chunk, and the loop then ends.
            if (const void* zero = std::memchr(chunk.data(), '\0', chunk.size())) {
                Close();
                chunk = chunk.substr(0, static_cast<const char*>(zero) - chunk.data());
            }
        }
        // An empty chunk is never returned while content may remain, because callers take empty as
        // the end.
        if (!chunk.empty()) return chunk;
    }
    Close();
    return {};
}

void FileChunkReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool ScanFileForEmails(const std::string& path, bool skipBinary, PageContext& context,
                       EmailHarvester& harvester) {
    FileChunkReader reader;
    if (!reader.Open(path, skipBinary)) return false;
    context.title.clear();
    context.location = path;
    const auto buffer = std::make_unique_for_overwrite<char[]>(FileChunkReader::kChunkSize);
    const std::span<char> span(buffer.get(), FileChunkReader::kChunkSize);
    for (std::string_view chunk = reader.Next(span); !chunk.empty(); chunk = reader.Next(span))
        harvester.FeedFile(chunk);
    // Called even when the file yielded no chunks at all.
    harvester.EndFile();
    return true;
}

}  // namespace tolvane
