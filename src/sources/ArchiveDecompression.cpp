#include "sources/ArchiveDecompression.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace tolvane {

namespace {

// ID1, ID2 and CM (deflate) of a gzip member header.
constexpr unsigned char kGzipMagic[] = {0x1F, 0x8B, 0x08};
// zlib counts its input in 32 bits.
constexpr std::size_t kLargestZlibInput = std::size_t{1} << 30;

bool StartsWithGzipMagic(const char* data, std::size_t size) {
    return size >= 3 && std::memcmp(data, kGzipMagic, 3) == 0;
}

// How many output bytes of a gzip member found after other bytes must inflate without a fault
// before the member is believed: three bytes of magic come by chance in other data now and then,
// a deflate stream that decodes so far hardly ever.
constexpr std::size_t kMemberProof = 64;

// Where the first line that begins "WARC/" starts, or the size: a plain WARC file after some
// damage.
std::size_t FirstWarcLine(std::string_view data) {
    constexpr std::string_view kStart = "WARC/";
    if (data.starts_with(kStart)) return 0;
    const std::size_t line = data.find("\nWARC/");
    return line == std::string_view::npos ? data.size() : line + 1;
}

}  // namespace

ArchiveDecompression::ArchiveDecompression()
    : deflate_(libdeflate_alloc_decompressor()),
      zlib_(std::make_unique<z_stream_s>()),
      window_(kInputWindow),
      output_(kMemberOutput) {
    zlibReady_ = inflateInit2(zlib_.get(), 15 + 16) == Z_OK;
}

ArchiveDecompression::~ArchiveDecompression() {
    if (deflate_ != nullptr) libdeflate_free_decompressor(deflate_);
    if (zlibReady_) inflateEnd(zlib_.get());
}

bool ArchiveDecompression::Fill() {
    if (begin_ > 0) {
        std::memmove(window_.data(), window_.data() + begin_, Available());
        windowOffset_ += begin_;
        end_ -= begin_;
        begin_ = 0;
    }
    while (end_ < window_.size() && !atEnd_) {
        const std::optional<std::size_t> got =
            source_->Read(std::span<char>(window_.data() + end_, window_.size() - end_));
        if (!got) return false;
        if (*got == 0) atEnd_ = true;
        end_ += *got;
    }
    return true;
}

void ArchiveDecompression::Consume(std::size_t count) {
    begin_ += std::min(count, Available());
}

bool ArchiveDecompression::AtMemberStart() const {
    return StartsWithGzipMagic(Data(), Available());
}

std::string ArchiveDecompression::Where(std::uint64_t offset) const {
    return "byte " + std::to_string(offset);
}

DecompressionEnd ArchiveDecompression::Read(ByteSource& source, ArchiveStream& stream,
                                            const std::function<bool()>& stopRequested) {
    source_ = &source;
    stream_ = &stream;
    stopRequested_ = &stopRequested;
    begin_ = end_ = 0;
    windowOffset_ = 0;
    atEnd_ = false;
    stopped_ = false;
    if (deflate_ == nullptr || !zlibReady_) {
        return {DecompressionEnd::Kind::ReadFailed, "the decompression library cannot start"};
    }
    if (!Fill()) return {DecompressionEnd::Kind::ReadFailed, source.Failure()};
    if (AtMemberStart()) return ReadGzip();
    // A gzipped file may begin with bytes of another kind (a few stray ones, a frame some tool
    // put before it): it is read from its first gzip member, as it would be after damage between
    // members.
    if (const std::optional<std::size_t> member = FirstMemberInWindow()) {
        stream_->ReportDamage(Where(windowOffset_ + begin_) + ": " + std::to_string(*member) +
                              " bytes that are no gzip member were passed over");
        Consume(*member);
        return ReadGzip();
    }
    return ReadPlain();
}

std::optional<std::size_t> ArchiveDecompression::FirstMemberInWindow() {
    const std::string_view data(Data(), Available());
    std::size_t plainFrom = 0;
    while (plainFrom < data.size() && (data[plainFrom] == '\r' || data[plainFrom] == '\n'))
        ++plainFrom;
    // A plain WARC file, or one whose records begin before any gzip member.
    const std::size_t warcLine = plainFrom + FirstWarcLine(data.substr(plainFrom));
    for (std::size_t at = data.find(static_cast<char>(kGzipMagic[0])); at < warcLine;
         at = data.find(static_cast<char>(kGzipMagic[0]), at + 1)) {
        if (StartsWithGzipMagic(data.data() + at, data.size() - at) &&
            InflatesWell(data.substr(at)))
            return at;
    }
    return std::nullopt;
}

bool ArchiveDecompression::InflatesWell(std::string_view member) {
    z_stream_s& z = *zlib_;
    inflateReset(&z);
    char output[kMemberProof];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
    z.avail_in = static_cast<uInt>(std::min(member.size(), kLargestZlibInput));
    z.next_out = reinterpret_cast<Bytef*>(output);
    z.avail_out = sizeof output;
    int result = Z_OK;
    // inflate may stop before the output is full, as at the end of the gzip header.
    while (result == Z_OK && z.avail_out != 0 && z.avail_in != 0)
        result = inflate(&z, Z_NO_FLUSH);
    // The output filled up, the member ended, or the bytes held ended without a fault.
    return result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR;
}

DecompressionEnd ArchiveDecompression::ReadPlain() {
    for (;;) {
        if ((*stopRequested_)()) return {DecompressionEnd::Kind::Stopped, {}};
        if (stream_->InputRefused()) break;
        stream_->Feed(std::string_view(Data(), Available()));
        Consume(Available());
        if (atEnd_) break;
        if (!Fill()) return {DecompressionEnd::Kind::ReadFailed, source_->Failure()};
    }
    stream_->EndInput();
    return {};
}

DecompressionEnd ArchiveDecompression::ReadGzip() {
    for (;;) {
        if ((*stopRequested_)()) return {DecompressionEnd::Kind::Stopped, {}};
        if (stream_->InputRefused()) break;
        // A member that starts in the window's second half may end beyond it.
        if (Available() < kInputWindow / 2 && !atEnd_ && !Fill())
            return {DecompressionEnd::Kind::ReadFailed, source_->Failure()};
        if (Available() == 0) break;
        if (!AtMemberStart()) {
            if (!SkipToNextMember(windowOffset_ + begin_, true))
                return {DecompressionEnd::Kind::ReadFailed, source_->Failure()};
            continue;
        }
        std::size_t inUsed = 0;
        std::size_t outUsed = 0;
        const libdeflate_result result = libdeflate_gzip_decompress_ex(
            deflate_, Data(), Available(), output_.data(), output_.size(), &inUsed, &outUsed);
        if (result == LIBDEFLATE_SUCCESS) {
            Consume(inUsed);
            stream_->Feed(std::string_view(output_.data(), outUsed));
            stream_->EndMember();
            continue;
        }
        // Too large for the buffers, cut short by the file's end, or corrupt: zlib tells which.
        if (!StreamMember()) return {DecompressionEnd::Kind::ReadFailed, source_->Failure()};
        if (stopped_) return {DecompressionEnd::Kind::Stopped, {}};
    }
    stream_->EndInput();
    return {};
}

// The output is held back until the buffer is full or the member ends: a member that fits in
// the buffer is handed on only once its checksum has been found right, as libdeflate hands on
// its members.
bool ArchiveDecompression::StreamMember() {
    const std::uint64_t memberStart = windowOffset_ + begin_;
    z_stream_s& z = *zlib_;
    inflateReset(&z);
    std::size_t held = 0;
    for (;;) {
        if ((*stopRequested_)()) {
            stopped_ = true;
            return true;
        }
        // The rest of the member is not wanted either.
        if (stream_->InputRefused()) return true;
        if (Available() == 0) {
            if (atEnd_) {
                stream_->Feed(std::string_view(output_.data(), held));
                stream_->ReportDamage(Where(memberStart) +
                                      ": the file ends inside the gzip member that starts there");
                return true;
            }
            if (!Fill()) return false;
            continue;
        }
        const std::size_t offered = std::min<std::size_t>(Available(), kLargestZlibInput);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data()));
        z.avail_in = static_cast<uInt>(offered);
        z.next_out = reinterpret_cast<Bytef*>(output_.data() + held);
        z.avail_out = static_cast<uInt>(output_.size() - held);
        const int result = inflate(&z, Z_NO_FLUSH);
        Consume(offered - z.avail_in);
        held = output_.size() - z.avail_out;
        if (result == Z_STREAM_END) {
            stream_->Feed(std::string_view(output_.data(), held));
            stream_->EndMember();
            return true;
        }
        if (result == Z_OK || (result == Z_BUF_ERROR && Available() == 0)) {
            if (held == output_.size()) {
                stream_->Feed(std::string_view(output_.data(), held));
                held = 0;
            }
            continue;
        }
        const std::string reason =
            z.msg != nullptr ? z.msg : "inflate error " + std::to_string(result);
        // Data that decoded well up to a fault is handed on; data whose checksum is wrong is not.
        if (reason.find("check") == std::string::npos)
            stream_->Feed(std::string_view(output_.data(), held));
        stream_->ReportDamage(Where(memberStart) + ": a corrupt gzip member (" + reason +
                              "); skipped to the next member");
        stream_->AbandonMember();
        return SkipToNextMember(memberStart + 1, false);
    }
}

bool ArchiveDecompression::SkipToNextMember(std::uint64_t from, bool report) {
    // The search may start behind what was consumed, while those bytes are still in the window.
    if (from >= windowOffset_ && from < windowOffset_ + begin_) {
        begin_ = static_cast<std::size_t>(from - windowOffset_);
    }
    const std::uint64_t start = windowOffset_ + begin_;
    for (;;) {
        const char* data = Data();
        const std::size_t size = Available();
        std::size_t at = 0;
        bool found = false;
        while (at + 3 <= size) {
            const void* hit = std::memchr(data + at, kGzipMagic[0], size - at - 2);
            if (hit == nullptr) {
                at = size - 2;
                break;
            }
            at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
            if (StartsWithGzipMagic(data + at, size - at)) {
                found = true;
                break;
            }
            ++at;
        }
        if (found || atEnd_) {
            Consume(found ? at : size);
            break;
        }
        // The last two bytes may begin a header that the next read completes.
        Consume(size >= 2 ? std::min(at, size - 2) : 0);
        if (!Fill()) return false;
    }
    const std::uint64_t skipped = windowOffset_ + begin_ - start;
    if (report && skipped != 0) {
        stream_->ReportDamage(Where(start) + ": " + std::to_string(skipped) +
                              " bytes that are no gzip member were passed over");
    }
    return true;
}

}  // namespace tolvane
