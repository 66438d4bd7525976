#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "analysis/PageContext.h"
#include "analysis/email/EmailHarvester.h"

namespace tolvane {

// One local file read a chunk at a time into a buffer the caller owns, so that a search can
// stop between chunks and go on later, and a file's size does not matter. With binary files
// skipped the content ends just before the first zero byte; otherwise the whole file is read.
class FileChunkReader {
  public:
    // How much of a file one read takes at most; the caller's buffer need be no larger.
    static constexpr std::size_t kChunkSize = 256 * 1024;

    FileChunkReader() = default;
    ~FileChunkReader() { Close(); }
    FileChunkReader(const FileChunkReader&) = delete;
    FileChunkReader& operator=(const FileChunkReader&) = delete;

    // Opens the file the path names. False when it names no file: nothing there, a folder, or
    // something that is not a regular file (a device or a pipe, which could block or never
    // end). A file that exists but cannot be opened is opened as empty.
    bool Open(const std::string& path, bool skipBinary);
    // The next part of the content, in `buffer`; empty at the end of the content, when the file
    // has been closed. A read error ends the content where it happened.
    std::string_view Next(std::span<char> buffer);
    void Close();

  private:
    int fd_ = -1;
    bool skipBinary_ = true;
};

// Scans one local file for addresses: the file's path becomes the location of its rows, and
// each new accepted address is reported at once. Returns false when the path names no file
// (see FileChunkReader::Open); a file that exists but cannot be read is scanned as empty.
bool ScanFileForEmails(const std::string& path, bool skipBinary, PageContext& context,
                       EmailHarvester& harvester);

}  // namespace tolvane
