#include "sources/AddressList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "analysis/Ascii.h"
#include "analysis/StrMan.h"
#include "storage/TextLines.h"

namespace tolvane {

namespace {

bool BeginsWithWebScheme(std::string_view line) {
    const auto begins = [line](std::string_view scheme) {
        return line.size() >= scheme.size() &&
               EqualsIgnoringAsciiCase(line.substr(0, scheme.size()), scheme);
    };
    return begins("http:") || begins("https:");
}

// The reason of the failed call that set `error`.
std::string FailureText(int error, const std::string& what) {
    return what + ": " + std::strerror(error);
}

// Writes the bytes to a new file of mode 0600 beside the target and renames it over the target.
// Returns the failure's reason, or empty text when written.
std::string WriteFileReplacing(const std::string& path, std::string_view bytes) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    int error = errno;
    if (fd < 0) return FailureText(error, "Cannot create a temporary file beside " + path);
    error = 0;
    const char* step = "restrict";
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        error = errno;
    else
        step = "write";
    while (error == 0 && !bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) error = errno;
        if (written == 0) error = EIO;
        if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return FailureText(error, std::string("Cannot ") + step + " " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return FailureText(error, "Cannot replace " + path);
    }
    return {};
}

}  // namespace

LoadedAddressList LoadAddressList(const std::string& path) {
    std::optional<std::vector<std::string>> lines = ReadLinesFile(path);
    if (!lines) return {AddressListLoad::Unreadable, {}};
    LoadedAddressList loaded;
    for (const std::string& line : *lines) {
        const std::string_view trimmed = TrimControlAndSpace(line);
        if (BeginsWithWebScheme(trimmed)) loaded.lines.emplace_back(trimmed);
    }
    loaded.outcome = loaded.lines.empty() ? AddressListLoad::NoValidLink : AddressListLoad::Loaded;
    return loaded;
}

SavedAddressList SaveAddressList(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    std::string failure = WriteFileReplacing(path, text);
    return {failure.empty(), std::move(failure)};
}

}  // namespace tolvane
