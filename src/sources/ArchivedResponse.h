#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

// The HTTP response that a WARC response record holds, read from the record's block in pieces
// of any size: its status, its Content-Type and its body, with a chunked transfer coding
// undone. The body is kept up to a cap, as a download keeps it; the rest is counted, not kept.
class ArchivedResponse {
  public:
    static constexpr std::size_t kLongestHead = 64 * 1024;

    enum class HeadState {
        Pending,   // the status line and header fields are still coming
        Read,      // the header was read; the body follows
        Malformed  // no "HTTP/" status line, or a header without an end within kLongestHead
    };

    explicit ArchivedResponse(std::size_t bodyCap) : bodyCap_(bodyCap) {}

    // Starts reading a new response. The block's length bounds the body: the body's memory is
    // taken once, for the smaller of it and the cap.
    void Start(std::uint64_t blockLength);
    void Feed(std::string_view bytes);
    // Keeps no more of the body: a response that will not be read as a page needs none.
    void DropBody();

    HeadState Head() const { return headState_; }
    int Status() const { return status_; }
    // The Content-Type value in lower case, empty when the header has none.
    const std::string& ContentType() const { return contentType_; }
    // A Content-Encoding other than identity: the body is compressed as it was sent.
    bool ContentEncoded() const { return contentEncoded_; }
    const std::string& Body() const { return body_; }
    // Whether body bytes beyond the cap came and were left out.
    bool BodyCapped() const { return capped_; }
    // Whether the chunked coding went wrong; the body holds the chunks before the fault.
    bool ChunksMalformed() const { return chunkState_ == ChunkState::Malformed; }
    // Lets go of a body's memory beyond `keep` bytes of capacity, after a large page.
    void ReleaseMemory(std::size_t keep);

  private:
    enum class ChunkState { Size, Extension, Data, DataEnd, Trailer, Done, Malformed };

    void FeedHead(std::string_view& bytes);
    void ParseHead();
    void AppendBody(std::string_view bytes);
    void FeedChunked(std::string_view bytes);

    const std::size_t bodyCap_;
    std::uint64_t blockLength_ = 0;
    HeadState headState_ = HeadState::Pending;
    std::string head_;
    int status_ = 0;
    std::string contentType_;
    bool contentEncoded_ = false;
    bool chunked_ = false;
    bool keepBody_ = true;
    bool capped_ = false;
    std::string body_;
    ChunkState chunkState_ = ChunkState::Size;
    std::uint64_t chunkLeft_ = 0;
    bool chunkSizeDigits_ = false;
    bool trailerLineEmpty_ = true;
};

}  // namespace tolvane
