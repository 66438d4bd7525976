/*
 * Gives a file's bytes as one view. The constructor maps a non-empty regular file read-only, reads
 * anything else into buffer_ in 64 KiB pieces, and leaves the view empty on failure; the
 * destructor unmaps what was mapped.
 */
#include "sources/FileContent.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace tolvane {

namespace {

// Closes the descriptor on every return path of the constructor; a mapping made from it stays
// valid after the close.
class FileDescriptor {
  public:
    explicit FileDescriptor(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

bool ReadAll(int fd, std::string& out) {
    char chunk[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) return true;
        if (got < 0) return false;
        out.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

FileContent::FileContent(const std::string& path) {
    FileDescriptor file(path);
    if (file.Get() < 0) return;
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || S_ISDIR(info.st_mode)) return;
    // A regular file that reports size 0 goes to the read path, which still keeps whatever bytes
    // read yields.
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        auto size = static_cast<std::size_t>(info.st_size);
        void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.Get(), 0);
        if (mapping != MAP_FAILED) {
            ::madvise(mapping, size, MADV_SEQUENTIAL);
            mapping_ = mapping;
            mappedSize_ = size;
            view_ = std::string_view(static_cast<const char*>(mapping), size);
            return;
        }
    }
    // Pipes, special files and files that cannot be mapped are read instead.
    if (!ReadAll(file.Get(), buffer_)) buffer_.clear();
    // The view points into buffer_, which stays put because FileContent can be neither copied nor
    // moved.
    view_ = buffer_;
}

FileContent::~FileContent() {
    if (mapping_ != nullptr) ::munmap(mapping_, mappedSize_);
}

std::string_view ScannableContent(std::string_view content, bool skipBinary) {
    if (!skipBinary) return content;
    // Example: "ab\0cd" gives "ab", and content without a zero byte is returned whole.
    const void* zero = std::memchr(content.data(), '\0', content.size());
    if (zero == nullptr) return content;
    return content.substr(
        0, static_cast<std::size_t>(static_cast<const char*>(zero) - content.data()));
}

}  // namespace tolvane
