#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// A local file's whole content, byte for byte, without decoding. Regular files are mapped
// into memory read-only rather than copied; other files are read. A file that cannot be opened
// or read gives an empty content, never an error.
class FileContent {
  public:
    explicit FileContent(const std::string& path);
    ~FileContent();
    FileContent(const FileContent&) = delete;
    FileContent& operator=(const FileContent&) = delete;

    std::string_view View() const { return view_; }

  private:
    void* mapping_ = nullptr;
    std::size_t mappedSize_ = 0;
    std::string buffer_;
    std::string_view view_;
};

// The part of a file's content the e-mail scan reads. With binary files skipped the content
// ends before its first zero byte; otherwise the whole content is scanned, zero bytes reading
// as spaces (a zero byte already separates addresses exactly as a space does).
std::string_view ScannableContent(std::string_view content, bool skipBinary);

}  // namespace tolvane
