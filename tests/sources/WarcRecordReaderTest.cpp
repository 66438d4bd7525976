/*
 * Tests WarcRecordReader by feeding it WARC-like bytes and comparing a text log of its handler
 * callbacks with expected lines. RecordLog turns each record into one line, built from its start,
 * block bytes and end, and turns each damage report into a line starting with "!". Read drives a
 * fresh reader over a list of pieces, calling EndMember or AbandonMember after a piece as it asks
 * and EndInput once at the end. The first test checks parsing and recovery from damage, and that
 * feeding whole and feeding byte by byte give the same log. The second test checks that an input
 * of another format is refused with one line and that the next input is read normally.
 */
#include "sources/WarcRecordReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tolvane::WarcBlockEnd;
using tolvane::WarcRecordHandler;
using tolvane::WarcRecordHead;
using tolvane::WarcRecordReader;

// Writes down what the reader tells, one line per record and per damage.
class RecordLog : public WarcRecordHandler {
  public:
    // Lines appear in callback order, so a damage line comes before the line of the record it
    // concerns: a record's line is only pushed in OnRecordEnd.
    std::vector<std::string> lines;

    // Begins the "number type uri" prefix, so an empty target URI leaves two spaces, as in "1
    // warcinfo  [...]". The block of the previous record was already logged at its end, so block_
    // is cleared here.
    void OnRecordStart(const WarcRecordHead& head) override {
        block_.clear();
        record_ = std::to_string(head.number) + " " + head.type + " " + head.targetUri;
    }
    // A block may arrive in many calls (one byte each when fed byte by byte), so the bytes are
    // gathered and logged only at the record's end, which makes the two feeding modes give equal
    // lines.
    void OnRecordBlock(std::string_view bytes) override { block_.append(bytes); }
    void OnRecordEnd(WarcBlockEnd end) override {
        // Any value other than Complete or CutShort prints "damaged".
        const char* how = end == WarcBlockEnd::Complete   ? "complete"
                          : end == WarcBlockEnd::CutShort ? "cut short"
                                                          : "damaged";
        lines.push_back(record_ + " [" + block_ + "] " + how);
    }
    void OnDamage(const std::string& message) override { lines.push_back("! " + message); }

  private:
    std::string record_;
    std::string block_;
};

// Builds a WARC/1.1 record ending in CRLF CRLF after the block. A negative length means the real
// block size; a given length lets a case declare a false Content-Length, e.g. block "0123456789"
// with length 4 declares 4 bytes but writes 10.
std::string Record(const std::string& type, const std::string& uri, const std::string& block,
                   long long length = -1) {
    return "WARC/1.1\r\nWARC-Type: " + type + "\r\nWARC-Target-URI: " + uri +
           "\r\nContent-Length: " + std::to_string(length < 0 ? block.size() : length) +
           "\r\n\r\n" + block + "\r\n\r\n";
}

// The text without its last `count` bytes.
std::string WithoutLast(const std::string& text, std::size_t count) {
    // count must be at most text.size(). For example, 4 + 10 drops a record's 4-byte CRLF CRLF
    // trailer and the last 10 bytes of its block.
    return text.substr(0, text.size() - count);
}

// Each piece of the input is fed, then ends as a gzip member ("member"), as a corrupt one
// ("corrupt") or goes on into the next piece ("").
struct Piece {
    std::string bytes;
    // Compared as text in Read and in the second test; any value other than "member" or "corrupt"
    // triggers neither call.
    const char* end = "";
};

struct Case {
    // Used only to name the failing case in the EXPECT messages.
    const char* name;
    std::vector<Piece> input;
    std::vector<std::string> expected;
};

// Each call makes its own RecordLog and reader, so the whole and byte-by-byte runs share no state.
// A piece's end call comes only after all its bytes are fed.
std::vector<std::string> Read(const std::vector<Piece>& input, bool byteByByte) {
    RecordLog log;
    WarcRecordReader reader(log);
    for (const Piece& piece : input) {
        if (byteByByte) {
            // One byte per Feed puts a split point at every position, inside field names, the
            // Content-Length digits and the trailer.
            for (char c : piece.bytes)
                reader.Feed(std::string_view(&c, 1));
        } else {
            reader.Feed(piece.bytes);
        }
        if (std::string_view(piece.end) == "member") reader.EndMember();
        if (std::string_view(piece.end) == "corrupt") reader.AbandonMember();
    }
    // EndInput is the only call that tells the reader no more bytes come, so in the plain-file
    // cases the cut-short and unfinished-header lines can only come from here.
    reader.EndInput();
    return log.lines;
}

// kPage is 33 bytes long, the Content-Length named in the cut-short message.
const std::string kPage = "HTTP/1.1 200 OK\r\n\r\n<p>a@b.org</p>";

TEST(WarcRecordReader, ReadsRecordsAndGoesOnAfterDamageFedWholeAndByteByByte) {
    // Worked numbers: cutting 4 + 10 bytes leaves 23 of kPage's 33, "HTTP/1.1 200 OK\r\n\r\n<p>a",
    // 10 short. A member holding "0123" + CRLF CRLF is 8 bytes, so a declared 40 is 32 short and
    // the trailer is logged as block. Record numbers count every header seen, a bad one too: after
    // an unknown version the next good record is 3. Skipped bytes before the first record take no
    // number.
    const Case cases[] = {
        {"two records, a warcinfo without a target",
         {{Record("warcinfo", "", "format: WARC/1.1") + Record("response", "http://x/", kPage)}},
         {"1 warcinfo  [format: WARC/1.1] complete",
          "2 response http://x/ [" + kPage + "] complete"}},
        {"angle brackets round the target, field names in any case, blank lines between",
         {{"WARC/1.0\r\nwarc-type: response\r\nWARC-TARGET-URI: <http://x/a>\r\n"
           "content-length: 2\r\n\r\nab\r\n\r\n\r\n" +
           Record("request", "http://x/b", "GET")}},
         {"1 response http://x/a [ab] complete", "2 request http://x/b [GET] complete"}},
        {"an empty block",
         {{Record("response", "http://x/", "") + Record("request", "http://x/", "r")}},
         {"1 response http://x/ [] complete", "2 request http://x/ [r] complete"}},
        {"a last record cut short by the end of the file",
         {{Record("request", "http://x/", "r") +
           WithoutLast(Record("response", "http://x/b", kPage), 4 + 10)}},
         {"1 request http://x/ [r] complete",
          "! record 2 (http://x/b) is cut short: the file ends 10 bytes before its Content-Length "
          "of 33 bytes",
          "2 response http://x/b [HTTP/1.1 200 OK\r\n\r\n<p>a] cut short"}},
        {"a file that ends inside a header",
         {{Record("request", "http://x/", "r") + "WARC/1.1\r\nWARC-Type: resp"}},
         {"1 request http://x/ [r] complete", "! the file ends inside a record header"}},
        {"a Content-Length too short in a plain file: the next record is found",
         {{Record("response", "http://x/a", "0123456789", 4) +
           Record("request", "http://x/b", "r")}},
         {"1 response http://x/a [0123] complete",
          "! record 1 (http://x/a) does not end where its Content-Length of 4 bytes says; "
          "skipped to the next record",
          "2 request http://x/b [r] complete"}},
        {"a Content-Length too long in a gzip member: the member's end ends the record",
         {{Record("response", "http://x/a", "0123", 40), "member"},
          {Record("request", "http://x/b", "r"), "member"}},
         {"! record 1 (http://x/a) is cut short: its gzip member ends 32 bytes before its "
          "Content-Length of 40 bytes",
          "1 response http://x/a [0123\r\n\r\n] cut short", "2 request http://x/b [r] complete"}},
        {"a Content-Length too short in a gzip member: the rest of the member is passed over",
         {{Record("response", "http://x/a", "0123456789", 4), "member"},
          {Record("request", "http://x/b", "r"), "member"}},
         {"1 response http://x/a [0123] complete",
          "! record 1 (http://x/a) does not end where its Content-Length of 4 bytes says; "
          "skipped to the next record",
          "2 request http://x/b [r] complete"}},
        {"a corrupt member drops the record it began",
         {{Record("request", "http://x/a", "r"), "member"},
          {WithoutLast(Record("response", "http://x/b", kPage), 4 + 20), "corrupt"},
          {Record("request", "http://x/c", "s"), "member"}},
         {"1 request http://x/a [r] complete",
          "! record 2 (http://x/b) is dropped: its gzip member is corrupt",
          "2 response http://x/b [HTTP/1.1 200 ] damaged", "3 request http://x/c [s] complete"}},
        {"bytes that are no record before the first one",
         {{"garbage\r\nmore garbage WARC/1.0 not at a line start\r\n" +
           Record("request", "http://x/", "r")}},
         {"! no WARC record begins here; skipped to the next record",
          "1 request http://x/ [r] complete"}},
        {"a header without a Content-Length",
         {{"WARC/1.1\r\nWARC-Type: response\r\n\r\nabc\r\n\r\n" +
           Record("request", "http://x/", "r")}},
         {"! record 1 has no valid Content-Length; skipped to the next record",
          "2 request http://x/ [r] complete"}},
        {"a Content-Length that is not a number",
         {{"WARC/1.1\r\nContent-Length: 12x\r\n\r\n" + Record("request", "http://x/", "r")}},
         {"! record 1 has no valid Content-Length; skipped to the next record",
          "2 request http://x/ [r] complete"}},
        {"a record of an unknown version after a good one",
         {{Record("request", "http://x/a", "r") + "WARC/0.9\r\nContent-Length: 1\r\n\r\nx\r\n\r\n" +
           Record("request", "http://x/b", "s")}},
         {"1 request http://x/a [r] complete",
          "! record 2 is of an unknown WARC version; skipped to the next record",
          "3 request http://x/b [s] complete"}},
        {"a header without an end",
         {{"WARC/1.1\r\nX: " + std::string(WarcRecordReader::kLongestHead, 'x') + "\r\n\r\n" +
           Record("request", "http://x/", "r")}},
         {"! a record header longer than 65536 bytes; skipped to the next record",
          "1 request http://x/ [r] complete"}},
    };
    for (const Case& c : cases) {
        // Every case is run both ways; the streamed text says which mode failed.
        EXPECT_EQ(Read(c.input, false), c.expected) << c.name << ", fed whole";
        EXPECT_EQ(Read(c.input, true), c.expected) << c.name << ", fed byte by byte";
    }
}

// A file of another format gives one line that names it, however many records or gzip members
// it has, and the next input is read again.
TEST(WarcRecordReader, AnInputOfAnotherFormatIsNamedOnceAndNotRead) {
    // One ARC header line and one ARC record line, used only as bytes that begin like ARC.
    const std::string arcHead = "filedesc://x.arc 0.0.0.0 19960923142103 text/plain 76\n";
    const std::string arcRecord = "http://x/a 0.0.0.0 19960923142103 text/html 5\nfirst\n";
    // A well-formed record except for its version, so only the version can cause the refusal.
    const std::string draftRecord =
        "WARC/0.18\r\nWARC-Type: response\r\nContent-Length: 1\r\n\r\nx\r\n\r\n";
    // Padding after the magic bytes, so the reader sees more than the magic. One row gives the
    // magic alone to cover input that ends right after it.
    const std::string noise(40, 'z');
    struct Row {
        const char* name;
        std::vector<Piece> input;
        // The words the refusal line must start with. The last two rows are negatives: text that
        // begins like bzip2 and a real record must not be refused.
        std::string format;  // empty: no format that is refused
    };
    const Row rows[] = {
        {"an ARC file", {{arcHead + arcRecord + arcRecord}}, "an ARC file"},
        {"a gzipped ARC file",
         {{arcHead, "member"}, {arcRecord, "member"}, {arcRecord, "member"}},
         "an ARC file"},
        {"a gzipped WARC/0.18 file",
         {{draftRecord, "member"}, {draftRecord, "member"}},
         "a WARC/0.18 file"},
        {"a zstd frame", {{"\x28\xB5\x2F\xFD" + noise}}, "zstd-compressed data"},
        {"the magic of a zstd frame alone", {{"\x28\xB5\x2F\xFD"}}, "zstd-compressed data"},
        {"a skippable frame (.warc.zst)",
         {{"\x5D\x2A\x4D\x18" + noise}},
         "a zstd or LZ4 skippable frame"},
        {"an LZ4 frame", {{"\x04\x22\x4D\x18" + noise}}, "LZ4-compressed data"},
        {"an LZ4 legacy frame", {{"\x02\x21\x4C\x18" + noise}}, "LZ4-compressed data"},
        {"an xz file",
         {{std::string("\xFD\x37\x7A\x58\x5A\x00", 6) + noise}},
         "xz-compressed data"},
        {"a bzip2 file", {{"BZh91AY&SY" + noise}}, "bzip2-compressed data"},
        {"a ZIP archive", {{"PK\x03\x04" + noise}}, "a ZIP archive (a WACZ file, say)"},
        {"text that begins like bzip2", {{"BZh9 is no magic\n"}}, ""},
        {"a WARC/1.0 record", {{Record("request", "http://x/", "r")}}, ""},
    };
    for (const Row& row : rows) {
        for (const bool byteByByte : {false, true}) {
            SCOPED_TRACE(std::string(row.name) +
                         (byteByByte ? ", fed byte by byte" : ", fed whole"));
            RecordLog log;
            WarcRecordReader reader(log);
            // A copy, so that one good record can be added as a separate input after the row's own
            // bytes.
            std::vector<Piece> input = row.input;
            // Its end is "", so only the final EndInput closes it.
            input.push_back({Record("request", "http://x/next", "n")});
            for (const Piece& piece : input) {
                if (byteByByte) {
                    for (char c : piece.bytes)
                        reader.Feed(std::string_view(&c, 1));
                } else {
                    reader.Feed(piece.bytes);
                }
                if (std::string_view(piece.end) == "member") reader.EndMember();
                // The input ends before the last piece, a file of its own.
                if (&piece == &input[input.size() - 2]) {
                    reader.EndInput();
                    // The flag is read right after the input it concerns ends.
                    EXPECT_EQ(reader.LastInputRefused(), !row.format.empty());
                }
            }
            reader.EndInput();
            // After the good input ends, the flag must be false again, so it reflects only the
            // last input.
            EXPECT_FALSE(reader.LastInputRefused());
            // ASSERT stops the test before back() could be called on an empty log.
            ASSERT_FALSE(log.lines.empty());
            // ends_with, since the record's number depends on how many records were counted in the
            // input before it.
            EXPECT_TRUE(log.lines.back().ends_with("request http://x/next [n] complete"))
                << log.lines.back();
            if (!row.format.empty()) {
                // A refused input gives exactly one line however many records or members it has;
                // the only other line is the next input's record.
                EXPECT_EQ(log.lines, (std::vector<std::string>{
                                         "! " + row.format +
                                             ", not WARC/1.0 or WARC/1.1: the file is not read",
                                         log.lines.back()}));
            } else {
                for (const std::string& line : log.lines)
                    EXPECT_EQ(line.find("the file is not read"), std::string::npos) << line;
            }
        }
    }
}

}  // namespace
