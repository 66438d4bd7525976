/*
 * Reads the HTTP response in a WARC response record from pieces of any size. Each Feed first grows
 * the header up to its blank line and parses it, then sends what follows into the capped body,
 * either directly or through a byte-at-a-time chunk decoder. The head and chunk states outlast
 * each call, so a terminator or a size line may be split across pieces. Start resets them all for
 * the next record.
 */
#include "sources/ArchivedResponse.h"

#include <algorithm>
#include <charconv>

#include "analysis/Ascii.h"

namespace tolvane {

namespace {

// A chunk size beyond this is no chunk size but damage.
constexpr std::uint64_t kLargestChunk = std::uint64_t{1} << 48;

}  // namespace

// trailerLineEmpty_ starts true so that a blank line straight after the size-0 line ends the
// chunks.
void ArchivedResponse::Start(std::uint64_t blockLength) {
    blockLength_ = blockLength;
    headState_ = HeadState::Pending;
    head_.clear();
    status_ = 0;
    contentType_.clear();
    contentEncoded_ = false;
    chunked_ = false;
    keepBody_ = true;
    capped_ = false;
    body_.clear();
    chunkState_ = ChunkState::Size;
    chunkLeft_ = 0;
    chunkSizeDigits_ = false;
    trailerLineEmpty_ = true;
}

void ArchivedResponse::DropBody() {
    // Feed returns before the body while this is false, so chunk faults after it go unseen until
    // the next Start.
    keepBody_ = false;
    body_.clear();
}

void ArchivedResponse::ReleaseMemory(std::size_t keep) {
    // Swapping with an empty string frees the capacity that clear() would keep, and the body's
    // bytes go with it.
    if (body_.capacity() > keep) std::string().swap(body_);
}

void ArchivedResponse::Feed(std::string_view bytes) {
    if (headState_ == HeadState::Pending) FeedHead(bytes);
    if (headState_ != HeadState::Read || bytes.empty() || !keepBody_) return;
    if (chunked_) {
        FeedChunked(bytes);
    } else {
        AppendBody(bytes);
    }
}

// Takes the header's bytes off the front of `bytes`.
void ArchivedResponse::FeedHead(std::string_view& bytes) {
    // Starting three bytes back finds a terminator split across pieces: with "...\r\n\r" held, a
    // piece opening with "\n" completes "\r\n\r\n".
    const std::size_t searchFrom = head_.size() < 3 ? 0 : head_.size() - 3;
    // head_ never grows past kLongestHead. Bytes that do not fit stay in bytes and are ignored
    // once the head is malformed.
    const std::size_t take = std::min(bytes.size(), kLongestHead - head_.size());
    head_.append(bytes.substr(0, take));
    const std::string_view held = head_;
    const std::size_t crlf = held.find("\r\n\r\n", searchFrom);
    const std::size_t lf = held.find("\n\n", searchFrom);
    std::size_t end = std::string_view::npos;
    if (crlf != std::string_view::npos && (lf == std::string_view::npos || crlf < lf)) {
        end = crlf + 4;
    } else if (lf != std::string_view::npos) {
        end = lf + 2;
    }
    if (end == std::string_view::npos) {
        bytes.remove_prefix(take);
        if (head_.size() >= kLongestHead) headState_ = HeadState::Malformed;
        return;
    }
    // What follows the header's end was taken too: it is the body's start.
    bytes.remove_prefix(take - (head_.size() - end));
    head_.resize(end);
    ParseHead();
    head_.clear();
}

void ArchivedResponse::ParseHead() {
    const std::string_view head = head_;
    std::size_t lineEnd = head.find('\n');
    const std::string_view statusLine = TrimAsciiWhitespace(head.substr(0, lineEnd));
    // "HTTP/1.1 200 OK"
    const std::size_t space = statusLine.find(' ');
    // "HTTP/1.1 200 OK" gives "200". A status line without a space gives an empty code, which
    // fails the size check.
    const std::string_view code =
        space == std::string_view::npos ? std::string_view() : statusLine.substr(space + 1, 3);
    int status = 0;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), status);
    if (!statusLine.starts_with("HTTP/") || code.size() != 3 || error != std::errc() ||
        end != code.data() + code.size()) {
        headState_ = HeadState::Malformed;
        return;
    }
    status_ = status;
    // Lines without a colon, such as the blank ones that end the head, are passed over; a field
    // given twice keeps its last value.
    while (lineEnd != std::string_view::npos && lineEnd + 1 < head.size()) {
        const std::size_t start = lineEnd + 1;
        lineEnd = head.find('\n', start);
        const std::string_view line = head.substr(start, lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = TrimAsciiWhitespace(line.substr(0, colon));
        const std::string_view value = TrimAsciiWhitespace(line.substr(colon + 1));
        if (EqualsIgnoringAsciiCase(name, "Content-Type")) {
            contentType_ = AsciiLowered(value);
        } else if (EqualsIgnoringAsciiCase(name, "Transfer-Encoding")) {
            chunked_ = AsciiLowered(value).find("chunked") != std::string::npos;
        } else if (EqualsIgnoringAsciiCase(name, "Content-Encoding")) {
            contentEncoded_ = !value.empty() && !EqualsIgnoringAsciiCase(value, "identity");
        }
    }
    headState_ = HeadState::Read;
    // One allocation for the whole body: the block's length less the header bounds it.
    const std::uint64_t bodyBound = blockLength_ > head.size() ? blockLength_ - head.size() : 0;
    body_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(bodyBound, bodyCap_)));
}

void ArchivedResponse::AppendBody(std::string_view bytes) {
    // Once the body is full, room is 0 and each further non-empty piece only sets capped_.
    const std::size_t room = bodyCap_ - std::min(bodyCap_, body_.size());
    if (bytes.size() > room) {
        capped_ = true;
        bytes = bytes.substr(0, room);
    }
    body_.append(bytes);
}

// The chunked transfer coding of HTTP/1.1: a hexadecimal size line, that many bytes and a line
// end, again and again up to a chunk of size 0, trailer fields and an empty line.
void ArchivedResponse::FeedChunked(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const char c = bytes[at];
        switch (chunkState_) {
            case ChunkState::Size: {
                const int digit = HexDigitValue(c);
                if (digit >= 0) {
                    chunkLeft_ = chunkLeft_ * 16 + static_cast<std::uint64_t>(digit);
                    chunkSizeDigits_ = true;
                    // The check runs after each digit, so the size never exceeds 16 times
                    // kLargestChunk and cannot overflow.
                    if (chunkLeft_ > kLargestChunk) chunkState_ = ChunkState::Malformed;
                } else if (c == ';' || c == ' ' || c == '\t') {
                    // The rest of the size line is skipped up to its line feed, so "1 2" reads as
                    // size 1.
                    chunkState_ = ChunkState::Extension;
                } else if (c == '\n') {
                    chunkState_ = !chunkSizeDigits_ ? ChunkState::Malformed
                                  : chunkLeft_ == 0 ? ChunkState::Trailer
                                                    : ChunkState::Data;
                } else if (c != '\r') {
                    chunkState_ = ChunkState::Malformed;
                }
                ++at;
                break;
            }
            case ChunkState::Extension:
                if (c == '\n') {
                    chunkState_ = !chunkSizeDigits_ ? ChunkState::Malformed
                                  : chunkLeft_ == 0 ? ChunkState::Trailer
                                                    : ChunkState::Data;
                }
                ++at;
                break;
            case ChunkState::Data: {
                // chunkLeft_ falls by the whole run even when the cap keeps none of it, so the
                // chunk framing stays in step.
                const std::size_t take = static_cast<std::size_t>(
                    std::min<std::uint64_t>(chunkLeft_, bytes.size() - at));
                AppendBody(bytes.substr(at, take));
                chunkLeft_ -= take;
                at += take;
                if (chunkLeft_ == 0) chunkState_ = ChunkState::DataEnd;
                break;
            }
            case ChunkState::DataEnd:
                if (c == '\n') {
                    chunkState_ = ChunkState::Size;
                    chunkSizeDigits_ = false;
                } else if (c != '\r') {
                    chunkState_ = ChunkState::Malformed;
                }
                ++at;
                break;
            case ChunkState::Trailer:
                if (c == '\n') {
                    // A line holding no byte but '\r' ends the trailer: after "0\r\n", a plain
                    // "\r\n" finishes at once.
                    if (trailerLineEmpty_) chunkState_ = ChunkState::Done;
                    trailerLineEmpty_ = true;
                } else if (c != '\r') {
                    trailerLineEmpty_ = false;
                }
                ++at;
                break;
            case ChunkState::Done:
            case ChunkState::Malformed:
                return;
        }
    }
}

}  // namespace tolvane
