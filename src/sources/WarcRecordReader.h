#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sources/ArchiveStream.h"

namespace tolvane {

// The header fields of a WARC record that a reader needs.
struct WarcRecordHead {
    std::uint64_t number = 0;  // 1 for the first record of the input
    std::string type;          // WARC-Type: "response", "request", "warcinfo"...
    std::string targetUri;     // WARC-Target-URI, without the "<" ">" some writers put round it
    std::uint64_t contentLength = 0;
};

// How a record's block ended.
enum class WarcBlockEnd {
    Complete,  // all of its Content-Length bytes came
    CutShort,  // the input or its gzip member ended first: the block holds what there was
    Damaged,   // its gzip member turned out corrupt: nothing read of it can be trusted
};

// Hears the records of a WARC stream one after another: a start, the block in pieces, an end.
class WarcRecordHandler {
  public:
    virtual ~WarcRecordHandler() = default;
    virtual void OnRecordStart(const WarcRecordHead& head) = 0;
    virtual void OnRecordBlock(std::string_view bytes) = 0;
    virtual void OnRecordEnd(WarcBlockEnd end) = 0;
    // Something in the input that is not a well-formed record, and what the reader does about
    // it, for a person.
    virtual void OnDamage(const std::string& message) = 0;
};

// Splits the bytes of a WARC file (WARC/1.0 and WARC/1.1), fed in pieces of any size, into its
// records. A record is a header of fields up to an empty line, a block of Content-Length bytes
// and an empty line twice. A gzipped file holds one record per gzip member as a rule, so the end
// of a member ends the record in hand, and the next member starts a new one: a Content-Length
// that claims too much or too little costs that record alone. In a plain file a record whose
// end is not where its Content-Length puts it is followed by a search for the next line that
// begins "WARC/1.", which is where reading goes on. Memory stays small whatever the input: a
// header longer than kLongestHead is damage, and blocks are passed on as they come. An input
// whose first bytes show another format (ARC, a WARC draft, zstd...) is named once as damage and
// refused whole, rather than giving a line of damage per record or per gzip member.
class WarcRecordReader : public ArchiveStream {
  public:
    static constexpr std::size_t kLongestHead = 64 * 1024;

    explicit WarcRecordReader(WarcRecordHandler& handler) : handler_(handler) {}

    void Feed(std::string_view bytes) override;
    // The gzip member in hand ended well: the next bytes begin a new record.
    void EndMember() override;
    // The gzip member in hand is corrupt: its record, if one was begun, is dropped, and the
    // next bytes begin a new record.
    void AbandonMember() override;
    // The input ended; a record cut short by it ends with what it had.
    void EndInput() override;
    void ReportDamage(const std::string& message) override { handler_.OnDamage(message); }
    bool InputRefused() const override { return state_ == State::Refused; }
    // The input that ended last was refused, its format named as damage: nothing of it was read.
    bool LastInputRefused() const { return lastInputRefused_; }

  private:
    enum class State { Head, Block, Trailer, Seek, Refused };

    // Hands the bytes to the state in hand, the input's format being known.
    void FeedRecords(std::string_view bytes);
    // Tells the input's format from the first bytes held, and reads them unless it is refused.
    void DecideFormat();
    std::size_t FeedHead(std::string_view bytes);
    std::size_t FeedBlock(std::string_view bytes);
    std::size_t FeedTrailer(std::string_view bytes);
    std::size_t FeedSeek(std::string_view bytes);
    void StartRecord();
    void Damage(const std::string& what, bool seekNext);
    std::string RecordName() const;
    void Reset();

    WarcRecordHandler& handler_;
    State state_ = State::Head;
    std::string head_;
    WarcRecordHead record_;
    std::uint64_t blockLeft_ = 0;
    std::size_t trailerMatched_ = 0;
    std::size_t seekMatched_ = 0;
    bool seekAtLineStart_ = true;
    std::uint64_t recordCount_ = 0;
    // Nothing of the input in hand has been read yet: its first bytes wait in start_ until
    // there are enough of them to tell its format.
    bool atInputStart_ = true;
    std::string start_;
    bool lastInputRefused_ = false;
};

}  // namespace tolvane
