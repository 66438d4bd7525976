#include "sources/FileScan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tolvane {

namespace {

constexpr std::size_t kChunkSize = 256 * 1024;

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

// Feeds the file's bytes to the harvester, up to the first zero byte when skipBinary is set.
// A read error ends the content where it happened.
void FeedFileContent(int fd, bool skipBinary, EmailHarvester& harvester) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<char> buffer(kChunkSize);
    for (;;) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
        if (skipBinary) {
            if (const void* zero = std::memchr(chunk.data(), '\0', chunk.size())) {
                harvester.FeedFile(chunk.substr(0, static_cast<const char*>(zero) - chunk.data()));
                return;
            }
        }
        harvester.FeedFile(chunk);
    }
}

}  // namespace

bool ScanFileForEmails(const std::string& path, bool skipBinary, PageContext& context,
                       EmailHarvester& harvester) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    context.title.clear();
    context.location = path;
    FileDescriptor file(path);
    if (file.Get() >= 0) FeedFileContent(file.Get(), skipBinary, harvester);
    harvester.EndFile();
    return true;
}

}  // namespace tolvane
