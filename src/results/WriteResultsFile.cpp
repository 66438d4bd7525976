#include "results/WriteResultsFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

namespace tolvane {

namespace {

FileWriteResult Failure(const std::filesystem::path& file, std::string_view what, int error) {
    std::string text = "Could not write \"" + file.string() + "\": ";
    text += what;
    if (error != 0) text += ": " + std::generic_category().message(error);
    return {false, std::move(text)};
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t wrote = ::write(fd, content.data(), content.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

}  // namespace

FileWriteResult WriteResultsFile(const std::filesystem::path& file, std::string_view content) {
    if (!file.has_filename()) return Failure(file, "the path names no file", 0);
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');

    // mkostemp creates the file with mode 0600 and refuses a name that exists.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return Failure(file, "no temporary file could be made next to it", errno);

    auto abandon = [&](std::string_view what) {
        const int error = errno;
        ::unlink(temporary.data());
        return Failure(file, what, error);
    };
    if (!WriteAll(fd, content) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return abandon("writing failed");
    }
    if (::close(fd) != 0) return abandon("writing failed");
    if (std::rename(temporary.data(), file.c_str()) != 0)
        return abandon("the new file could not replace the old one");
    return {true, {}};
}

}  // namespace tolvane
