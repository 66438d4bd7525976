/*
 * Turns the bytes of a results CSV file, fed in pieces of any size, into rows and bad-line
 * reports. Feed collects bytes in pending_ and calls ReadRecords. ReadRecords drops a leading byte
 * order mark, passes over empty lines, and asks ParseRecord whether the text holds a whole record,
 * a bad one, or needs more bytes. Whole records are checked, unguarded and handed to the row
 * handler through row_, which is reused for every row. Bad lines are reported and passed over with
 * SkipLine, and End reads what is left as if the file stopped there.
 */
#include "results/ResultCsvReader.h"

#include <algorithm>
#include <array>

#include "results/ResultCsvLine.h"

namespace tolvane {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Fields past the fifth are parsed into a throwaway string but still counted, so an overlong line
// is rejected by its count without storing it.
constexpr std::size_t kMostFields = 5;

// What ParseRecord found at the start of a text.
struct ParsedRecord {
    // NeedMore is the default, so a bare `return {}` means the text stops before the record does.
    enum class Kind { NeedMore, Row, Bad } kind = Kind::NeedMore;
    std::size_t length = 0;  // bytes of the record with its line end
    std::string_view reason;
};

// Reads one record from the start of `text`: its fields into `fields` (at most five kept),
// their count into `count`.
ParsedRecord ParseRecord(std::string_view text, bool atEnd,
                         std::array<std::string, kMostFields>& fields, std::size_t& count) {
    count = 0;
    std::size_t at = 0;
    ParsedRecord bad{ParsedRecord::Kind::Bad, 0, {}};
    for (;;) {
        std::string scratch;
        std::string& field = count < kMostFields ? fields[count] : scratch;
        field.clear();
        ++count;
        if (at < text.size() && text[at] == '"') {
            ++at;
            for (;;) {
                const std::size_t quote = text.find('"', at);
                if (quote == std::string_view::npos) {
                    // Before the end of the file the closing quote may still arrive; at the end it
                    // never will.
                    if (!atEnd) return {};
                    bad.reason = "a quote that is never closed";
                    return bad;
                }
                field.append(text.substr(at, quote - at));
                at = quote + 1;
                // A quote that is the last byte so far may be the first of a doubled pair, as in
                // `"a"` followed later by `"`, so the next byte is needed.
                if (at == text.size() && !atEnd) return {};
                if (at < text.size() && text[at] == '"') {
                    field += '"';
                    ++at;
                    continue;
                }
                break;
            }
            if (at < text.size() && text[at] != ',' && text[at] != '\n' &&
                !(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
                // A CR as the last byte may be the start of a CR LF.
                if (text[at] == '\r' && at + 1 == text.size() && !atEnd) return {};
                bad.reason = "text after a closing quote";
                return bad;
            }
        } else {
            const std::size_t stop = text.find_first_of(",\n", at);
            if (stop == std::string_view::npos && !atEnd) return {};
            const std::size_t end = stop == std::string_view::npos ? text.size() : stop;
            std::string_view value = text.substr(at, end - at);
            // The CR of a CR LF is left out of the value but still consumed, since `at` moves on
            // to the LF.
            if (end < text.size() && text[end] == '\n' && value.ends_with('\r'))
                value.remove_suffix(1);
            if (value.find('"') != std::string_view::npos) {
                bad.reason = "a quote inside a field that is not quoted";
                return bad;
            }
            field.assign(value);
            at = end;
        }
        // E.g. `a@b,T,L,C,\r\n` reaches a fifth field through the last comma, and that field reads
        // as empty.
        if (at < text.size() && text[at] == ',') {
            ++at;
            continue;
        }
        // The line's end, CR LF or LF, or the end of the file.
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
        return {ParsedRecord::Kind::Row, at, {}};
    }
}

// The title or caption as it was before ResultCsvLine guarded it.
void Unguard(std::string& field) {
    // "'=SUM(A1)" becomes "=SUM(A1)", while "'abc" and a lone "'" stay as they are.
    if (field.size() >= 2 && field.front() == '\'' &&
        StartsLikeFormula(std::string_view(field).substr(1))) {
        field.erase(0, 1);
    }
}

}  // namespace

void ResultCsvReader::Feed(std::string_view bytes) {
    pending_.append(bytes);
    // A record ends at a line end (or the file's end): without a new one there is nothing to
    // read yet, and a record fed in many small pieces is not read again for each of them.
    const bool lineEnded = bytes.find('\n') != std::string_view::npos;
    // Reading still goes on without a line end while a long line is being skipped, and also once
    // pending_ passes kLongestRecord, so the too-long record gets reported.
    if (!lineEnded && !skippingLongLine_ && pending_.size() <= kLongestRecord) return;
    const std::size_t rest = ReadRecords(0, false);
    pending_.erase(0, rest);
}

void ResultCsvReader::End() {
    ReadRecords(0, true);
    pending_.clear();
    skippingLongLine_ = false;
}

std::size_t ResultCsvReader::SkipLine(std::size_t at, bool atEnd) {
    const std::size_t lineEnd = pending_.find('\n', at);
    if (lineEnd == std::string::npos) {
        // With no line end yet, everything held is dropped, and the flag keeps dropping later
        // pieces until an LF comes.
        skippingLongLine_ = !atEnd;
        return pending_.size();
    }
    ++lineNumber_;
    skippingLongLine_ = false;
    return lineEnd + 1;
}

std::size_t ResultCsvReader::ReadRecords(std::size_t at, bool atEnd) {
    std::array<std::string, kMostFields> fields;
    while (at < pending_.size()) {
        if (skippingLongLine_) {
            at = SkipLine(at, atEnd);
            continue;
        }
        std::string_view text = std::string_view(pending_).substr(at);
        if (!started_) {
            // One or two bytes that could still grow into the mark wait for more.
            if (text.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(text) && !atEnd)
                return at;
            started_ = true;
            if (text.starts_with(kByteOrderMark)) {
                at += kByteOrderMark.size();
                continue;
            }
        }
        if (text.front() == '\n' || text.starts_with("\r\n")) {
            at += text.front() == '\n' ? 1 : 2;
            ++lineNumber_;
            continue;
        }
        // A lone CR may become an empty CR LF line once its LF arrives.
        if (text == "\r" && !atEnd) return at;
        std::size_t count = 0;
        ParsedRecord record = ParseRecord(text, atEnd, fields, count);
        if (record.kind == ParsedRecord::Kind::NeedMore) {
            if (text.size() <= kLongestRecord) return at;
            record = {ParsedRecord::Kind::Bad, 0, "a line longer than 1 MiB"};
        }
        if (record.kind == ParsedRecord::Kind::Row) {
            // E.g. three fields, or five with a non-empty last one, are rejected; an empty first
            // field fails the "@" test.
            if (count != 4 && !(count == 5 && fields[4].empty())) {
                record = {ParsedRecord::Kind::Bad, 0, "not the four fields of a result"};
            } else if (fields[0].find('@') == std::string::npos) {
                record = {ParsedRecord::Kind::Bad, 0, "no e-mail address in the first field"};
            }
        }
        if (record.kind == ParsedRecord::Kind::Bad) {
            onBadLine_(lineNumber_, record.reason);
            // Only the first line is lost: what a stray quote joined to it is read again.
            at = SkipLine(at, atEnd);
            continue;
        }
        // Quoted fields may hold line ends, so the line number moves by every LF that the record
        // spans.
        lineNumber_ += static_cast<std::uint64_t>(std::count(
            text.begin(), text.begin() + static_cast<std::ptrdiff_t>(record.length), '\n'));
        at += record.length;
        Unguard(fields[1]);
        Unguard(fields[3]);
        // The fields are moved into the shared row_, so the handler sees the same object,
        // refilled, for each row.
        row_.email = std::move(fields[0]);
        row_.pageTitle = SharedText(std::move(fields[1]));
        row_.pageLocation = SharedText(std::move(fields[2]));
        row_.emailCaption = std::move(fields[3]);
        onRow_(row_);
    }
    return at;
}

}  // namespace tolvane
