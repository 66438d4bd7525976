/*
 * Checks that ArchiveDecompression, reading from a ByteSource into a WarcRecordReader, handles
 * plain WARC files, a gzip member per record, a file gzipped as a whole, and many kinds of damage.
 * RecordLog turns the handler's callbacks into one line per record or damage report. StringSource
 * hands out bytes in chunks of a set size, so each case runs once with the whole file and once
 * byte by byte, and both runs must give the same lines. Gzip, GzipBrokenAfter, Record and Noise
 * build the inputs. Damage lines name the byte offset where the bad member starts, and every case
 * must still end as Finished.
 */
#include "sources/ArchiveDecompression.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sources/WarcRecordReader.h"

namespace {

using tolvane::ArchiveDecompression;
using tolvane::ByteSource;
using tolvane::DecompressionEnd;
using tolvane::WarcBlockEnd;
using tolvane::WarcRecordHandler;
using tolvane::WarcRecordHead;
using tolvane::WarcRecordReader;

// One line per record read (its number, target, block size and how it ended) and per damage
// reported.
class RecordLog : public WarcRecordHandler {
  public:
    std::vector<std::string> lines;

    // Each record starts its byte count at zero and keeps its number and target for the line
    // written at its end.
    void OnRecordStart(const WarcRecordHead& head) override {
        size_ = 0;
        record_ = std::to_string(head.number) + " " + head.targetUri;
    }
    // A block can arrive in several pieces, so its size is added up across calls.
    void OnRecordBlock(std::string_view bytes) override { size_ += bytes.size(); }
    void OnRecordEnd(WarcBlockEnd end) override {
        lines.push_back(record_ + " " + std::to_string(size_) +
                        (end == WarcBlockEnd::Complete   ? " complete"
                         : end == WarcBlockEnd::CutShort ? " cut short"
                                                         : " damaged"));
    }
    void OnDamage(const std::string& message) override { lines.push_back("! " + message); }

  private:
    std::string record_;
    std::size_t size_ = 0;
};

// The bytes of a string, handed out at most `step` at a time.
class StringSource : public ByteSource {
  public:
    StringSource(std::string bytes, std::size_t step) : bytes_(std::move(bytes)), step_(step) {}
    std::optional<std::size_t> Read(std::span<char> buffer) override {
        // A read gives at most the buffer size, at most `step`, and at most what is left; once
        // every byte is out, it returns 0.
        const std::size_t count = std::min({buffer.size(), step_, bytes_.size() - at_});
        std::memcpy(buffer.data(), bytes_.data() + at_, count);
        at_ += count;
        return count;
    }
    std::string Failure() const override { return {}; }

  private:
    std::string bytes_;
    std::size_t step_;
    std::size_t at_ = 0;
};

std::string Gzip(const std::string& bytes) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of a zlib
    // wrapper.
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound plus some slack means one Z_FINISH call fits the whole output, which is why it
    // must return Z_STREAM_END.
    std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A gzip member of both texts in two deflate blocks, the second one's header made invalid
// (block type 3), so that inflating fails after the first text came out.
std::string GzipBrokenAfter(const std::string& first, const std::string& second) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, first.size() + second.size()) + 128, '\0');
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(first.data()));
    z.avail_in = static_cast<uInt>(first.size());
    // Z_FULL_FLUSH ends the first text on a byte boundary, so `total_out` is the offset of the
    // byte that starts the next block's header.
    EXPECT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
    const std::size_t secondBlock = z.total_out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(second.data()));
    z.avail_in = static_cast<uInt>(second.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    // ORing 0x06 sets the two block-type bits above the final-block bit to 3, a reserved type, so
    // inflate fails there after the first text has come out.
    out[secondBlock] = static_cast<char>(out[secondBlock] | 0x06);
    return out;
}

std::string Record(const std::string& uri, const std::string& block) {
    // Content-Length matches the block, and the two CR LF pairs after the block end the record.
    return "WARC/1.1\r\nWARC-Type: resource\r\nWARC-Target-URI: " + uri +
           "\r\nContent-Length: " + std::to_string(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
}

// Text that compresses poorly, so that a flipped byte lands in the deflate data.
std::string Noise(std::size_t size) {
    std::string text;
    // A fixed seed makes the noise the same on every run; letters come from the upper bits of the
    // state.
    unsigned state = 12345;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text += static_cast<char>('a' + (state >> 16) % 26);
    }
    return text;
}

struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> expected;  // a "*" in a line stands for any text
};

std::vector<std::string> Read(const std::string& file, std::size_t step) {
    RecordLog log;
    WarcRecordReader records(log);
    ArchiveDecompression decompression;
    StringSource source(file, step);
    const DecompressionEnd end = decompression.Read(source, records, [] { return false; });
    // Even damaged files must end as Finished rather than as a failure.
    EXPECT_EQ(end.kind, DecompressionEnd::Kind::Finished);
    return log.lines;
}

void ExpectLines(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
                 const std::string& how) {
    ASSERT_EQ(lines.size(), expected.size()) << how << ": " << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the first "*" counts: the line must start with the text before it and end with the
        // text after it.
        const std::size_t star = expected[i].find('*');
        if (star != std::string::npos) {
            EXPECT_TRUE(lines[i].starts_with(expected[i].substr(0, star)) &&
                        lines[i].ends_with(expected[i].substr(star + 1)))
                << how << ": " << lines[i];
        } else {
            EXPECT_EQ(lines[i], expected[i]) << how;
        }
    }
}

TEST(ArchiveDecompression, ReadsPlainAndGzippedArchivesAndGoesOnAfterDamage) {
    const std::string a = Record("http://x/a", "first");
    const std::string b = Record("http://x/b", Noise(3000));
    const std::string c = Record("http://x/c", "third");
    std::string badStart = Gzip(b);
    // Byte 10 is the first byte after zlib's 10-byte gzip header, so this breaks the first block
    // header and nothing inflates.
    badStart[10] = static_cast<char>(badStart[10] | 0x06);
    // The first 1000 bytes of record b inflate before the failure, so its record has already
    // begun.
    const std::string badMiddle = GzipBrokenAfter(b.substr(0, 1000), b.substr(1000));
    std::string badCheck = Gzip(b);
    // Size minus 8 is the first byte of the trailer's CRC-32, so flipping its low bit gives
    // "incorrect data check" while the data still inflates.
    badCheck[badCheck.size() - 8] = static_cast<char>(badCheck[badCheck.size() - 8] ^ 1);
    // The size of this member is the byte offset of the second member, which the damage lines
    // name.
    const std::string memberA = Gzip(a);
    const std::vector<std::string> allThree = {
        "1 http://x/a 5 complete", "2 http://x/b 3000 complete", "3 http://x/c 5 complete"};
    // When a member is broken from its start, record b never begins and c becomes record 2. When
    // the break comes later, b is reported as dropped and damaged, and c is record 3. "junk
    // between" is the 12 bytes passed over. A gzip member inside a record's block is not inflated,
    // so that block's size is its compressed size. A cut-short last member yields both a damage
    // line and a record ended as cut short.
    const Case cases[] = {
        {"not compressed", a + b + c, allThree},
        {"a gzip member per record", Gzip(a) + Gzip(b) + Gzip(c), allThree},
        {"gzipped once as a whole", Gzip(a + b + c), allThree},
        {"a member corrupt from its start",
         Gzip(a) + badStart + Gzip(c),
         {"1 http://x/a 5 complete",
          "! byte " + std::to_string(memberA.size()) +
              ": a corrupt gzip member (invalid block type); skipped to the next member",
          "2 http://x/c 5 complete"}},
        {"a member corrupt after its record began",
         Gzip(a) + badMiddle + Gzip(c),
         {"1 http://x/a 5 complete",
          "! byte " + std::to_string(memberA.size()) +
              ": a corrupt gzip member (invalid block type); skipped to the next member",
          "! record 2 (http://x/b) is dropped: its gzip member is corrupt",
          "2 http://x/b * damaged", "3 http://x/c 5 complete"}},
        {"a member whose checksum is wrong",
         Gzip(a) + badCheck + Gzip(c),
         {"1 http://x/a 5 complete",
          "! byte " + std::to_string(memberA.size()) +
              ": a corrupt gzip member (incorrect data check); skipped to the next member",
          "2 http://x/c 5 complete"}},
        {"bytes between members that are no member",
         Gzip(a) + "junk between" + Gzip(c),
         {"1 http://x/a 5 complete",
          "! byte " + std::to_string(memberA.size()) +
              ": 12 bytes that are no gzip member were passed over",
          "2 http://x/c 5 complete"}},
        {"stray bytes before the first member",
         "stray" + Gzip(a) + Gzip(c),
         {"! byte 0: 5 bytes that are no gzip member were passed over", "1 http://x/a 5 complete",
          "2 http://x/c 5 complete"}},
        // A zstd skippable frame whose content looks like a gzip header: the member is the one
        // that inflates.
        {"another program's frame before the first member",
         std::string("\x50\x2A\x4D\x18\x04\0\0\0\x1F\x8B\x08\x00", 12) + Gzip(a + b + c),
         {"! byte 0: 12 bytes that are no gzip member were passed over", allThree[0], allThree[1],
          allThree[2]}},
        {"a plain file with stray bytes first and a gzip member inside a record",
         "stray\r\n" + Record("http://x/g", Gzip("inner")) + c,
         {"! no WARC record begins here; skipped to the next record",
          "1 http://x/g " + std::to_string(Gzip("inner").size()) + " complete",
          "2 http://x/c 5 complete"}},
        // One line for the file, not one for each member; what follows is not decompressed.
        {"a gzipped ARC file",
         Gzip("filedesc://x.arc 0.0.0.0 19960923142103 text/plain 76\n") +
             Gzip("http://x/a 0.0.0.0 19960923142103 text/html 5\nfirst\n") +
             std::string("\x1F\x8B\x08\0", 4) + "never read",
         {"! an ARC file, not WARC/1.0 or WARC/1.1: the file is not read"}},
        {"a zstd frame",
         std::string("\x28\xB5\x2F\xFD\x24\x05\x29\0\0", 9) + Noise(100),
         {"! zstd-compressed data, not WARC/1.0 or WARC/1.1: the file is not read"}},
        {"a last member cut short",
         Gzip(a) + Gzip(b).substr(0, 1500),
         {"1 http://x/a 5 complete",
          "! byte " + std::to_string(memberA.size()) +
              ": the file ends inside the gzip member that starts there",
          "! record 2 (http://x/b) is cut short*", "2 http://x/b * cut short"}},
    };
    for (const Case& c : cases) {
        // A step equal to the file's size hands everything over in one read; a step of 1 tests
        // every boundary between reads.
        ExpectLines(Read(c.file, c.file.size()), c.expected, std::string(c.name) + ", whole");
        ExpectLines(Read(c.file, 1), c.expected, std::string(c.name) + ", byte by byte");
    }
}

// A member larger than the buffer that takes a member whole goes through zlib's streaming, and
// so does a file gzipped once that is larger than the input window.
TEST(ArchiveDecompression, StreamsMembersTooLargeForItsBuffers) {
    // The block is twice kMemberOutput, so the member cannot be taken whole into that buffer.
    const std::string big =
        Record("http://x/big", std::string(ArchiveDecompression::kMemberOutput * 2, 'a'));
    // Noise compresses poorly, so this member stays larger than the input window even after
    // compression.
    const std::string noisy =
        Record("http://x/noise", Noise(ArchiveDecompression::kInputWindow * 2));
    const std::string small = Record("http://x/small", "s");
    const std::vector<std::string> expected = {
        "1 http://x/big " + std::to_string(ArchiveDecompression::kMemberOutput * 2) + " complete",
        "2 http://x/noise " + std::to_string(ArchiveDecompression::kInputWindow * 2) + " complete",
        "3 http://x/small 1 complete"};
    // Each read hands over at most 65536 bytes.
    ExpectLines(Read(Gzip(big) + Gzip(noisy) + Gzip(small), 1 << 16), expected, "members");
    ExpectLines(Read(Gzip(big + noisy + small), 1 << 16), expected, "whole");
}

}  // namespace
