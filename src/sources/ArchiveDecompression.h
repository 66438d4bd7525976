#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sources/ArchiveStream.h"

struct libdeflate_decompressor;
struct z_stream_s;

namespace tolvane {

// Where the bytes of an archive file come from: Read fills the span and returns how many bytes
// it put there, 0 at the end, or nothing when reading failed (the reason in Failure()).
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::optional<std::size_t> Read(std::span<char> buffer) = 0;
    virtual std::string Failure() const = 0;
};

// How reading an archive ended.
struct DecompressionEnd {
    enum class Kind { Finished, Stopped, ReadFailed } kind = Kind::Finished;
    std::string failure;  // for ReadFailed: why
};

// Undoes the gzip compression of an archive file, if it has one, and hands the bytes to an
// ArchiveStream. A gzipped WARC file is mostly a gzip member per record: each member is
// decompressed whole with libdeflate into a bounded buffer, several times faster than zlib; a
// member too large for that buffer or for the input window (a whole file gzipped once) goes
// through zlib's streaming inflate instead. A corrupt member is reported, its record dropped,
// and reading goes on at the next gzip header after it; bytes between members that are no
// member are reported and passed over, and so are bytes before the first member that the first
// MiB of the file shows. A stream that refuses the input ends the reading early. Memory is the
// two buffers, whatever the file's size.
class ArchiveDecompression {
  public:
    static constexpr std::size_t kInputWindow = std::size_t{1} << 20;
    static constexpr std::size_t kMemberOutput = std::size_t{4} << 20;

    ArchiveDecompression();
    ~ArchiveDecompression();
    ArchiveDecompression(const ArchiveDecompression&) = delete;
    ArchiveDecompression& operator=(const ArchiveDecompression&) = delete;

    // Reads the source to its end; stopRequested is asked between members and chunks.
    DecompressionEnd Read(ByteSource& source, ArchiveStream& stream,
                          const std::function<bool()>& stopRequested);

  private:
    // Reads more input behind what the window holds; false when reading failed.
    bool Fill();
    std::size_t Available() const { return end_ - begin_; }
    const char* Data() const { return window_.data() + begin_; }
    void Consume(std::size_t count);
    bool AtMemberStart() const;
    // Where a gzip member begins in the window after bytes that are none, when the file is no
    // plain WARC file and one does.
    std::optional<std::size_t> FirstMemberInWindow();
    // The first bytes of the member decompress without a fault.
    bool InflatesWell(std::string_view member);
    DecompressionEnd ReadPlain();
    DecompressionEnd ReadGzip();
    // One member through zlib; false when reading failed.
    bool StreamMember();
    // Passes over what is no gzip member, from the file offset `from` (or the first byte still
    // held after it) up to the next gzip header, and reports how much when `report` is set;
    // false when reading failed.
    bool SkipToNextMember(std::uint64_t from, bool report);
    std::string Where(std::uint64_t offset) const;

    ByteSource* source_ = nullptr;
    ArchiveStream* stream_ = nullptr;
    const std::function<bool()>* stopRequested_ = nullptr;
    libdeflate_decompressor* deflate_ = nullptr;
    std::unique_ptr<z_stream_s> zlib_;
    bool zlibReady_ = false;
    std::vector<char> window_;
    std::vector<char> output_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::uint64_t windowOffset_ = 0;  // the file offset of window_[0]
    bool atEnd_ = false;
    bool stopped_ = false;
};

}  // namespace tolvane
