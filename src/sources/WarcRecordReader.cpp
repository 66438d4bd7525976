/*
 * Splits a WARC byte stream, fed in pieces of any size, into records and hands each to a
 * WarcRecordHandler as a start, block pieces and an end. The first kForeignFormatSignatureLength
 * bytes of each input are held back until they can be checked for another archive format; if one
 * is found, the whole input is refused. After that, a state machine takes bytes in turn: Head
 * gathers header text, Block passes on Content-Length bytes, Trailer expects CR LF CR LF, and Seek
 * scans for a line starting "WARC/1." after damage. Each Feed* step returns how many bytes it
 * used, and FeedRecords hands the rest to whatever state is then in hand. EndMember, AbandonMember
 * and EndInput report a record or header left open, then Reset for the next one.
 */
#include "sources/WarcRecordReader.h"

#include <algorithm>
#include <charconv>

#include "analysis/Ascii.h"
#include "sources/ForeignArchiveFormat.h"

namespace tolvane {

namespace {

// The prefix every header must begin with, checked on each piece as it arrives, before the whole
// first line is there.
constexpr std::string_view kVersionStart = "WARC/";
// A plain file is searched for the start of a line that begins so.
constexpr std::string_view kRecordStart = "WARC/1.";
// Only this exact form is accepted after a block, unlike HeadEnd, which also accepts LF LF.
constexpr std::string_view kRecordEnd = "\r\n\r\n";

// The header's end: the empty line after its fields, CR LF CR LF or, from a careless writer,
// LF LF. Returns the position just past it, or npos.
std::size_t HeadEnd(std::string_view head) {
    const std::size_t crlf = head.find("\r\n\r\n");
    const std::size_t lf = head.find("\n\n");
    if (crlf == std::string_view::npos && lf == std::string_view::npos)
        return std::string_view::npos;
    // The earlier of the two ends wins, so a CR LF header whose block holds "\n\n" is still cut at
    // its own empty line.
    if (lf == std::string_view::npos || (crlf != std::string_view::npos && crlf < lf))
        return crlf + 4;
    return lf + 2;
}

struct ParsedHead {
    WarcRecordHead head;
    bool hasLength = false;
    bool version = false;
};

// The first line only sets version. Later lines are split at their first colon, lines without one
// are ignored, and names match in any case. A field given twice keeps its last value.
ParsedHead ParseHead(std::string_view text) {
    ParsedHead parsed;
    std::size_t lineStart = 0;
    bool first = true;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view line =
            TrimAsciiWhitespace(text.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        if (first) {
            first = false;
            parsed.version = line.starts_with(kRecordStart);
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = TrimAsciiWhitespace(line.substr(colon + 1));
        if (EqualsIgnoringAsciiCase(name, "WARC-Type")) {
            parsed.head.type = std::string(value);
        } else if (EqualsIgnoringAsciiCase(name, "WARC-Target-URI")) {
            std::string_view uri = value;
            if (uri.size() >= 2 && uri.front() == '<' && uri.back() == '>')
                uri = uri.substr(1, uri.size() - 2);
            parsed.head.targetUri = std::string(uri);
        } else if (EqualsIgnoringAsciiCase(name, "Content-Length")) {
            std::uint64_t length = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), length);
            // The length counts only if the whole value parses as a number that fits in 64 bits.
            // "12 bytes", "-1" or an overflowing value leave hasLength false, and the record
            // becomes damage.
            parsed.hasLength =
                error == std::errc() && end == value.data() + value.size() && !value.empty();
            parsed.head.contentLength = length;
        }
    }
    return parsed;
}

}  // namespace

void WarcRecordReader::Feed(std::string_view bytes) {
    if (atInputStart_) {
        const std::size_t take =
            std::min(bytes.size(), kForeignFormatSignatureLength - start_.size());
        start_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (start_.size() < kForeignFormatSignatureLength) return;
        DecideFormat();
    }
    FeedRecords(bytes);
}

void WarcRecordReader::DecideFormat() {
    atInputStart_ = false;
    // start_ is cleared after the move because a moved-from string's content is unspecified, and
    // the next input must begin with it empty.
    const std::string start = std::move(start_);
    start_.clear();
    if (const std::optional<std::string> format = ForeignArchiveFormat(start)) {
        handler_.OnDamage(*format + ", not WARC/1.0 or WARC/1.1: the file is not read");
        state_ = State::Refused;
        return;
    }
    // The held bytes go through the same states as any later bytes.
    FeedRecords(start);
}

// A step may use zero bytes when it changes the state, for example on damage; the loop then offers
// the same bytes to the new state.
void WarcRecordReader::FeedRecords(std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t used = 0;
        switch (state_) {
            case State::Head:
                used = FeedHead(bytes);
                break;
            case State::Block:
                used = FeedBlock(bytes);
                break;
            case State::Trailer:
                used = FeedTrailer(bytes);
                break;
            case State::Seek:
                used = FeedSeek(bytes);
                break;
            case State::Refused:
                return;
        }
        bytes.remove_prefix(used);
    }
}

std::size_t WarcRecordReader::FeedHead(std::string_view bytes) {
    std::size_t used = 0;
    // Empty lines between records are passed over.
    if (head_.empty()) {
        while (used < bytes.size() && (bytes[used] == '\r' || bytes[used] == '\n'))
            ++used;
        if (used == bytes.size()) return used;
    }
    // The search for the header's end starts a few bytes back, where an end may have begun.
    const std::size_t searchFrom = head_.size() < 3 ? 0 : head_.size() - 3;
    // room keeps head_ at most kLongestHead, however large a piece is.
    const std::size_t room = kLongestHead - head_.size();
    const std::size_t take = std::min(room, bytes.size() - used);
    head_.append(bytes.substr(used, take));
    // Only the bytes held so far are compared, so "WA" passes as a start of "WARC/" and is judged
    // again when more comes.
    const std::size_t known = std::min(head_.size(), kVersionStart.size());
    if (head_.compare(0, known, kVersionStart.substr(0, known)) != 0) {
        // The bytes just taken go to the search for the next record, which may begin in them.
        head_.clear();
        Damage("no WARC record begins here", true);
        // Only the skipped line breaks count as used, so the bytes just taken are offered again to
        // FeedSeek.
        return used;
    }
    used += take;
    const std::size_t end = HeadEnd(std::string_view(head_).substr(searchFrom));
    if (end == std::string_view::npos) {
        if (head_.size() >= kLongestHead) {
            head_.clear();
            Damage("a record header longer than " + std::to_string(kLongestHead) + " bytes", true);
        }
        return used;
    }
    // What came after the header's end belongs to the block: handed back to Feed.
    const std::size_t headLength = searchFrom + end;
    // Example: head_ empty, a 200-byte piece whose header ends at 120. searchFrom is 0, headLength
    // is 120, extra is 80, and 120 is returned, so FeedRecords hands the last 80 bytes to
    // FeedBlock.
    const std::size_t extra = head_.size() - headLength;
    head_.resize(headLength);
    StartRecord();
    return used - extra;
}

void WarcRecordReader::StartRecord() {
    ParsedHead parsed = ParseHead(head_);
    head_.clear();
    // Every parsed header is counted, even one rejected below, and Reset leaves the count alone,
    // so record numbers run on across members and inputs.
    ++recordCount_;
    record_ = std::move(parsed.head);
    record_.number = recordCount_;
    // A rejected header gets no OnRecordStart, so the handler never sees an OnRecordEnd for it.
    if (!parsed.version) {
        Damage("record " + std::to_string(recordCount_) + " is of an unknown WARC version", true);
        return;
    }
    if (!parsed.hasLength) {
        Damage(RecordName() + " has no valid Content-Length", true);
        return;
    }
    handler_.OnRecordStart(record_);
    blockLeft_ = record_.contentLength;
    trailerMatched_ = 0;
    state_ = State::Block;
    // An empty block ends at once, since FeedBlock would never be called with nothing left to
    // take.
    if (blockLeft_ == 0) {
        handler_.OnRecordEnd(WarcBlockEnd::Complete);
        state_ = State::Trailer;
    }
}

std::size_t WarcRecordReader::FeedBlock(std::string_view bytes) {
    // The cast cannot lose bits: the minimum is at most bytes.size().
    const std::size_t take =
        static_cast<std::size_t>(std::min<std::uint64_t>(blockLeft_, bytes.size()));
    handler_.OnRecordBlock(bytes.substr(0, take));
    blockLeft_ -= take;
    if (blockLeft_ == 0) {
        handler_.OnRecordEnd(WarcBlockEnd::Complete);
        state_ = State::Trailer;
    }
    return take;
}

std::size_t WarcRecordReader::FeedTrailer(std::string_view bytes) {
    std::size_t used = 0;
    // trailerMatched_ carries the match across calls, so a trailer split between two pieces still
    // matches.
    while (used < bytes.size() && trailerMatched_ < kRecordEnd.size()) {
        if (bytes[used] != kRecordEnd[trailerMatched_]) {
            Damage(RecordName() + " does not end where its Content-Length of " +
                       std::to_string(record_.contentLength) + " bytes says",
                   true);
            // The mismatching byte is left unused so that FeedSeek sees it. With a Content-Length
            // one byte too small, that byte is the block's last.
            return used;
        }
        ++trailerMatched_;
        ++used;
    }
    if (trailerMatched_ == kRecordEnd.size()) state_ = State::Head;
    return used;
}

std::size_t WarcRecordReader::FeedSeek(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // A match can only begin at a line start; Damage sets seekAtLineStart_, so the first byte
        // after damage counts as one.
        if (seekAtLineStart_ && seekMatched_ < kRecordStart.size() &&
            c == kRecordStart[seekMatched_]) {
            if (++seekMatched_ == kRecordStart.size()) {
                // head_ is primed with the matched prefix, so FeedHead skips no line breaks and
                // its "WARC/" check passes.
                head_.assign(kRecordStart);
                state_ = State::Head;
                seekMatched_ = 0;
                return i + 1;
            }
            continue;
        }
        seekMatched_ = 0;
        seekAtLineStart_ = c == '\n';
    }
    return bytes.size();
}

void WarcRecordReader::Damage(const std::string& what, bool seekNext) {
    handler_.OnDamage(what + (seekNext ? "; skipped to the next record" : ""));
    if (seekNext) {
        state_ = State::Seek;
        seekMatched_ = 0;
        seekAtLineStart_ = true;
    }
}

std::string WarcRecordReader::RecordName() const {
    std::string name = "record " + std::to_string(record_.number);
    if (!record_.targetUri.empty()) name += " (" + record_.targetUri + ")";
    return name;
}

void WarcRecordReader::Reset() {
    // recordCount_, record_, atInputStart_ and lastInputRefused_ are left as they are.
    state_ = State::Head;
    head_.clear();
    blockLeft_ = 0;
    trailerMatched_ = 0;
    seekMatched_ = 0;
    seekAtLineStart_ = true;
}

void WarcRecordReader::EndMember() {
    // An input or member shorter than the signature length is decided here with whatever bytes
    // came.
    if (atInputStart_) DecideFormat();
    // A refused input stays refused until EndInput, which is the only place its Refused state is
    // undone by Reset.
    if (state_ == State::Refused) return;
    // A member ending in Trailer or Seek is not reported.
    if (state_ == State::Block) {
        handler_.OnDamage(RecordName() + " is cut short: its gzip member ends " +
                          std::to_string(blockLeft_) + " bytes before its Content-Length of " +
                          std::to_string(record_.contentLength) + " bytes");
        handler_.OnRecordEnd(WarcBlockEnd::CutShort);
    } else if (state_ == State::Head && !head_.empty()) {
        handler_.OnDamage("a gzip member ends inside a record header");
    }
    Reset();
}

void WarcRecordReader::AbandonMember() {
    if (atInputStart_) DecideFormat();
    if (state_ == State::Refused) return;
    // A partly read header is dropped here without a message, unlike in EndMember.
    if (state_ == State::Block) {
        handler_.OnDamage(RecordName() + " is dropped: its gzip member is corrupt");
        handler_.OnRecordEnd(WarcBlockEnd::Damaged);
    }
    Reset();
}

void WarcRecordReader::EndInput() {
    if (atInputStart_) DecideFormat();
    // Saved before Reset, which sets state_ back to Head.
    lastInputRefused_ = state_ == State::Refused;
    if (state_ == State::Block) {
        handler_.OnDamage(RecordName() + " is cut short: the file ends " +
                          std::to_string(blockLeft_) + " bytes before its Content-Length of " +
                          std::to_string(record_.contentLength) + " bytes");
        handler_.OnRecordEnd(WarcBlockEnd::CutShort);
    } else if (state_ == State::Head && !head_.empty()) {
        handler_.OnDamage("the file ends inside a record header");
    }
    Reset();
    // The next Feed holds back and checks the first bytes of a new input.
    atInputStart_ = true;
}

}  // namespace tolvane
