/*
 * Runs the built tolvane-cli on web archive files and checks its stdout rows and stderr messages
 * byte for byte. The tests build their archives themselves. Record and Page assemble WARC records
 * as text, Gzip wraps each one in a gzip member, and HugeRecordMember makes a 1 GiB record from
 * repeated deflate blocks. An external script also archives pages served by a local FolderServer.
 * RunCliSplit sends stderr to a file in the test's TempFolder, which each run overwrites. The
 * checks cover rows matching a crawl, harvesting options, damaged and foreign files, peak memory
 * and signals.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/ChildProcess.h"
#include "app/CliRunner.h"
#include "app/FolderServer.h"
#include "storage/TempFolder.h"

namespace {

using tolvane::testing::CliRun;
using tolvane::testing::FolderServer;
using tolvane::testing::RunCli;
using tolvane::testing::RunShell;

// The fixture archive read by the harvesting-options test; that test lists every row it gives.
const std::string kFixture = std::string(TOLVANE_TEST_DATA_DIR) + "/warc/site.warc.gz";
// A script that builds an archive by fetching paths from a server. It is run through python3, so
// the test needs that interpreter on the PATH.
const std::string kMakeWarc = std::string(TOLVANE_TEST_DATA_DIR) + "/warc/make_warc.py";

// Runs tolvane-cli with its stdout and stderr apart.
struct SplitRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Like RunCli, but stderr is redirected inside the braces to folder/stderr.txt, so only the CLI's
// stderr lands there while RunShell captures stdout. The file is read back before returning,
// because the next call overwrites it.
SplitRun RunCliSplit(const std::string& arguments, const std::string& folder) {
    const std::string errPath = folder + "/stderr.txt";
    const CliRun run =
        RunShell("{ '" TOLVANE_CLI_PATH "' " + arguments + " 2>'" + errPath + "'; }");
    return {run.exitCode, run.out, tolvane::testing::ReadTestFile(errPath)};
}

// Compresses the bytes into one complete gzip member at level 6; window bits of 15 + 16 ask zlib
// for the gzip wrapper. It uses EXPECT rather than ASSERT because gtest's ASSERT needs a void
// function.
std::string Gzip(const std::string& bytes) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the largest output possible for this input, and slack is added on top, so
    // the single Z_FINISH call can complete the stream. Otherwise deflate would not return
    // Z_STREAM_END and the check fails.
    std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Trims the buffer to the bytes actually written.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Builds one uncompressed WARC/1.0 record. A length below zero means the true block size. A given
// length lets a case claim more or fewer bytes than the block holds, as the cut-short cases do.
std::string Record(const std::string& type, const std::string& uri, const std::string& block,
                   long long length = -1) {
    return "WARC/1.0\r\nWARC-Type: " + type + "\r\nWARC-Target-URI: " + uri +
           "\r\nContent-Length: " + std::to_string(length < 0 ? block.size() : length) +
           "\r\n\r\n" + block + "\r\n\r\n";
}

// Builds an HTTP response block: the head, then a blank line added here (so head must not end in
// CR LF), then a tiny page with a title and one paragraph. The default head is a 200 HTML
// response.
std::string Page(const std::string& title, const std::string& text,
                 const std::string& head = "HTTP/1.1 200 OK\r\nContent-Type: text/html") {
    return head + "\r\n\r\n<title>" + title + "</title><p>" + text + "</p>";
}

// The pages a site search of the fixture site fetched, archived from the same server in the
// order it fetched them, give the same rows in the same order: as an archive of a gzip member
// per record, gzipped once and not compressed.
TEST(CliWarc, ArchiveOfTheCrawledPagesGivesTheRowsOfTheCrawl) {
    tolvane::testing::TempFolder folder;
    const std::string log = (folder.Path() / "requests.log").string();
    // The log given to the server is later passed to the script as --paths-from. The archive thus
    // holds the pages this crawl requested, fetched again from the same server.
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site", log);
    ASSERT_GT(server.Port(), 0);
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    // One thread, so the rows and the logged requests come from a single sequence of fetches.
    const CliRun crawl = RunCli("site --threads 1 " + root);
    ASSERT_EQ(crawl.exitCode, 0) << crawl.out;
    ASSERT_NE(crawl.out, "");
    // The same pages are archived three ways, one for each --compress value the script takes. Each
    // archive must give the crawl's stdout exactly, exit code included.
    for (const char* compress : {"member", "whole", "none"}) {
        const std::string archive =
            (folder.Path() / (std::string("site-") + compress + ".warc")).string();
        const CliRun made = RunShell("python3 '" + kMakeWarc + "' '" + archive + "' --server " +
                                     root + " --paths-from '" + log + "' --compress " + compress);
        ASSERT_EQ(made.exitCode, 0) << made.out;
        const CliRun warc = RunCli("warc '" + archive + "'");
        EXPECT_EQ(warc.exitCode, 0) << compress;
        EXPECT_EQ(warc.out, crawl.out) << compress;
    }
}

TEST(CliWarc, HarvestingOptionsActOnArchivedPagesAsOnFetchedOnes) {
    tolvane::testing::TempFolder folder;
    const std::string docsFilter = (folder.Path() / "docs.txt").string();
    tolvane::testing::WriteTestFile(docsFilter, "docs/\n");
    const std::string salesFilter = (folder.Path() / "sales.txt").string();
    tolvane::testing::WriteTestFile(salesFilter, "sales\n");
    // Both addresses of the guide page. CSV quoting wraps the title in quotes and doubles the
    // quotes inside it, and each row ends in CR LF.
    const std::string guideRows =
        "sales@fixture.org,\"Guide, \"\"part "
        "one\"\"\",http://www.fixture.test/docs/guide.html,,\r\n"
        "support@fixture.org,\"Guide, \"\"part one\"\"\",http://www.fixture.test/docs/guide.html,,"
        "\r\n";
    struct Row {
        std::string options;
        std::string expected;
    };
    // Each row adds options to a read of the same archive. The first row, with no options, lists
    // every row the fixture gives, so the others show what each option removes or changes.
    const Row rows[] = {
        {"",
         "Boss@Fixture.org,\"Fixture Home\",http://www.fixture.test/,\"big boss\",\r\n"
         "info@fixture.org,\"Fixture Home\",http://www.fixture.test/,,\r\n"
         "docs@fixture.org,,http://www.fixture.test/docs/,\"the docs team, \"\"editors\"\"\",\r\n" +
             guideRows + "faq.team@fixture.org,FAQ,http://www.fixture.test/docs/faq.html,,\r\n"},
        {"--content-phrase 'Support:'", guideRows},
        {"--site-filter '" + docsFilter + "' --format lines",
         "Boss@Fixture.org\ninfo@fixture.org\n"},
        // The file replaces the default list, which passes over webmaster@.
        {"--user-filter '" + salesFilter + "' --format comma",
         "Boss@Fixture.org,info@fixture.org,webmaster@fixture.org,docs@fixture.org,"
         "support@fixture.org,faq.team@fixture.org\n"},
    };
    for (const Row& row : rows) {
        // The options come before the archive path, and the output is compared byte for byte.
        const CliRun run = RunCli("warc " + row.options + " '" + kFixture + "'");
        EXPECT_EQ(run.exitCode, 0) << row.options;
        EXPECT_EQ(run.out, row.expected) << row.options;
    }
    const std::string output = (folder.Path() / "rows.txt").string();
    // --output sends the rows to the file and leaves stdout empty. In the file the lines end in CR
    // LF, whereas on stdout this format ends them in LF alone, as the site-filter row shows.
    const CliRun run = RunCli("warc --format lines --output '" + output + "' '" + kFixture + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(tolvane::testing::ReadTestFile(output),
              "Boss@Fixture.org\r\ninfo@fixture.org\r\ndocs@fixture.org\r\nsales@fixture.org\r\n"
              "support@fixture.org\r\nfaq.team@fixture.org\r\n");
}

TEST(CliWarc, DamageIsNamedAndTheRestOfTheFileStillCounts) {
    tolvane::testing::TempFolder folder;
    // Two intact records reused across the cases; each gives one row.
    const std::string one = Record("response", "http://s/1", Page("One", "one@s.org"));
    const std::string two = Record("response", "http://s/2", Page("Two", "two@s.org"));
    std::string corrupt = Gzip(Record("response", "http://s/bad", Page("Bad", "bad@s.org")));
    // Byte 10 is the first byte after the ten-byte header zlib writes when there is no file name.
    // Setting its bits 1 and 2 makes the first deflate block's type 3, which decoders reject;
    // stderr calls this an invalid block type.
    corrupt[10] = static_cast<char>(corrupt[10] | 0x06);
    const std::string cutPage = Page("Cut", "cut@s.org and more text that is never read");
    const std::string cutRecord = Record("response", "http://s/cut", cutPage);
    // The bytes the cut file lacks from the page. The cut falls at "and more", so the count runs
    // from there to the page's end, 36 for this text; the record's closing CR LF pairs are not
    // counted.
    const std::string cutLeft = std::to_string(cutPage.size() - cutPage.find("and more"));
    // This page is 80 bytes. With a claimed Content-Length of 500, and the member holding only the
    // page and four CR LF bytes, the message counts 500 - 80 - 4 = 416 missing bytes.
    const std::string longPage = Page("Long", "long@s.org");
    // One damaged or odd archive, the rows it must still give and the exact stderr.
    struct Case {
        const char* name;
        std::string file;
        std::string out;
        std::string err;  // with "FILE" for the file's path
    };
    const Case cases[] = {
        {"pages the crawl would not read",
         Record("warcinfo", "", "software: test") +
             Record("request", "http://s/0", "GET / HTTP/1.1") +
             Record(
                 "response", "http://s/404",
                 Page("Gone", "gone@s.org", "HTTP/1.1 404 Not Found\r\nContent-Type: text/html")) +
             Record("response", "http://s/301",
                    Page("Moved", "moved@s.org", "HTTP/1.1 301 Moved")) +
             Record("response", "http://s/img",
                    Page("Png", "png@s.org", "HTTP/1.1 200 OK\r\nContent-Type: image/png")) +
             Record("response", "http://s/gz",
                    Page("Gz", "gz@s.org",
                         "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: gzip")) +
             Record("response", "dns:s", "20260101 s. 300 IN A 127.0.0.1 x@s.org") +
             Record("resource", "http://s/res", Page("Resource", "res@s.org")) + one,
         "one@s.org,One,http://s/1,,\r\n", ""},
        {"a chunked body and a page without a type header",
         Record("response", "http://s/c",
                "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n"
                "5\r\nchunk\r\n9\r\n@s.org ok\r\n0\r\n\r\n") +
             Record("response", "http://s/t", "HTTP/1.1 200 OK\r\n\r\nnotype@s.org"),
         "chunk@s.org,,http://s/c,,\r\n", ""},
        {"a last record cut short: the part that came is read",
         one + cutRecord.substr(0, cutRecord.find("and more")),
         "one@s.org,One,http://s/1,,\r\ncut@s.org,Cut,http://s/cut,,\r\n",
         "tolvane-cli: FILE: record 2 (http://s/cut) is cut short: the file ends " + cutLeft +
             " bytes before its Content-Length of " + std::to_string(cutPage.size()) + " bytes\n"},
        {"a corrupt gzip member", Gzip(one) + corrupt + Gzip(two),
         "one@s.org,One,http://s/1,,\r\ntwo@s.org,Two,http://s/2,,\r\n",
         "tolvane-cli: FILE: byte " + std::to_string(Gzip(one).size()) +
             ": a corrupt gzip member (invalid block type); skipped to the next member\n"},
        {"a Content-Length too long in a gzip member",
         Gzip(Record("response", "http://s/long", longPage, 500)) + Gzip(two),
         "long@s.org,Long,http://s/long,,\r\ntwo@s.org,Two,http://s/2,,\r\n",
         // The member holds the page and the record's end, CR LF twice, of the 500 bytes.
         "tolvane-cli: FILE: record 1 (http://s/long) is cut short: its gzip member ends " +
             std::to_string(500 - longPage.size() - 4) +
             " bytes before its Content-Length of 500 bytes\n"},
        {"a Content-Length too short in a plain file",
         Record("response", "http://s/short", Page("Short", "short@s.org"), 20) + two,
         "two@s.org,Two,http://s/2,,\r\n",
         "tolvane-cli: FILE: the HTTP header in the response record for http://s/short is cut "
         "short\n"
         "tolvane-cli: FILE: record 1 (http://s/short) does not end where its Content-Length of 20 "
         "bytes says; skipped to the next record\n"},
        {"stray bytes before the first gzip member", "stray bytes" + Gzip(one) + Gzip(two),
         "one@s.org,One,http://s/1,,\r\ntwo@s.org,Two,http://s/2,,\r\n",
         "tolvane-cli: FILE: byte 0: 11 bytes that are no gzip member were passed over\n"},
        {"a file that is no archive", "just text, one@s.org\n", "",
         "tolvane-cli: FILE: no WARC record begins here; skipped to the next record\n"},
    };
    // Every case rewrites the same case.warc and expects exit code 0, since damage inside a
    // readable archive is reported but does not fail the run.
    for (const Case& c : cases) {
        const std::string path = (folder.Path() / "case.warc").string();
        tolvane::testing::WriteTestFile(path, c.file);
        const SplitRun run = RunCliSplit("warc '" + path + "'", folder.Path().string());
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.name;
        // Puts the real path in place of each FILE marker in the expected stderr.
        std::string err = c.err;
        for (std::size_t at = err.find("FILE"); at != std::string::npos; at = err.find("FILE"))
            err.replace(at, 4, path);
        EXPECT_EQ(run.err, err) << c.name;
    }
    // A file that cannot be read is named, the others are read, and the exit code says so.
    const std::string path = (folder.Path() / "two.warc").string();
    tolvane::testing::WriteTestFile(path, two);
    // One missing file, one good file and a directory. The good file's row still prints, and each
    // unreadable input gets its own line, in argument order.
    const SplitRun run =
        RunCliSplit("warc /nonexistent.warc '" + path + "' '" + folder.Path().string() + "'",
                    folder.Path().string());
    // Exit code 1 marks that some input could not be read, unlike the damage within files above,
    // which left it at 0.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "two@s.org,Two,http://s/2,,\r\n");
    EXPECT_EQ(run.err,
              "tolvane-cli: cannot read '/nonexistent.warc': no such file\n"
              "tolvane-cli: cannot read '" +
                  folder.Path().string() + "': Is a directory\n");
}

// A file of another format is named in one line and not read, which makes the exit code 1; the
// files after it are read.
TEST(CliWarc, AFileOfAnotherFormatIsNamedOnceAndNotRead) {
    tolvane::testing::TempFolder folder;
    const std::string good = (folder.Path() / "good.warc.gz").string();
    tolvane::testing::WriteTestFile(
        good, Gzip(Record("response", "http://s/1", Page("One", "one@s.org"))));
    // An ARC record line whose stated length of 30 matches the 30 page bytes cut to follow it.
    const std::string arcRecord = "http://s/a 0.0.0.0 20000101000000 text/html 30\n" +
                                  Page("A", "arc@s.org").substr(0, 30) + "\n";
    // Three gzip members, each holding a WARC/0.18 record; the file is still named in one message
    // only.
    std::string draft;
    for (int i = 0; i < 3; ++i) {
        draft += Gzip(
            "WARC/0.18\r\nWARC-Type: response\r\nWARC-Target-URI: http://s/d\r\n"
            "Content-Length: 5\r\n\r\nd@s.o\r\n\r\n");
    }
    struct Row {
        const char* name;
        std::string file;
        std::string format;
    };
    // The zstd and LZ4 cases are short byte prefixes followed by text. Each row's format is the
    // wording the message must use for that file.
    const Row rows[] = {
        {"a gzipped ARC file",
         Gzip("filedesc://x.arc 0.0.0.0 20000101000000 text/plain 0\n") + Gzip(arcRecord) +
             Gzip(arcRecord),
         "an ARC file"},
        {"a gzipped WARC/0.18 file", draft, "a WARC/0.18 file"},
        {"a zstd frame", std::string("\x28\xB5\x2F\xFD\x04\x58\x11\0\0", 9) + "abcdefgh",
         "zstd-compressed data"},
        {"an LZ4 frame", std::string("\x04\x22\x4D\x18\x64\x40\xA7", 7) + "\n\nWARC/1.0\r\n",
         "LZ4-compressed data"},
    };
    // The other-format file comes first and the good archive second, so the good row shows that
    // reading goes on. The exit code is 1, and stderr holds exactly one line.
    for (const Row& row : rows) {
        const std::string path = (folder.Path() / "other").string();
        tolvane::testing::WriteTestFile(path, row.file);
        const SplitRun run =
            RunCliSplit("warc '" + path + "' '" + good + "'", folder.Path().string());
        EXPECT_EQ(run.exitCode, 1) << row.name;
        EXPECT_EQ(run.out, "one@s.org,One,http://s/1,,\r\n") << row.name;
        EXPECT_EQ(run.err, "tolvane-cli: " + path + ": " + row.format +
                               ", not WARC/1.0 or WARC/1.1: the file is not read\n")
            << row.name;
    }
}

// A gzip member of one record whose page has an address, then 1 GiB of text: made from raw
// deflate blocks, the block of 1 MiB repeated, so that making it takes a moment.
std::string HugeRecordMember(std::uint64_t textBytes, const std::string& name = "huge") {
    // Content-Length counts the HTTP part plus textBytes; the closing CR LF pairs follow the
    // record and are not counted.
    const std::string head = "WARC/1.1\r\nWARC-Type: response\r\nWARC-Target-URI: http://s/" +
                             name + "\r\nContent-Length: ";
    const std::string http = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<title>" + name +
                             "</title><p>" + name + "@s.org ";
    // Everything before the filler: the WARC head, a blank line, the HTTP head, and the page up to
    // the address and its trailing space, which ends the address before the run of a.
    const std::string start = head + std::to_string(http.size() + textBytes) + "\r\n\r\n" + http;
    // The filler block, 1 MiB of the letter a; 2^30 / 2^20 gives 1024 copies for a gigabyte.
    const std::string chunk(1 << 20, 'a');
    const std::string end = "\r\n\r\n";
    z_stream z{};
    // Level 1 with window bits of -15 gives raw deflate with no wrapper, since the gzip header and
    // trailer are written by hand below.
    EXPECT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Compresses one piece with the given flush and returns only the bytes produced. The buffer is
    // sized by deflateBound, so one call emits everything for that flush.
    const auto deflatePart = [&z](const std::string& text, int flush) {
        std::string out(deflateBound(&z, text.size()) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = static_cast<uInt>(text.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, flush);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    // The member's gzip header, written by hand because the raw deflate stream has none.
    std::string member = std::string("\x1f\x8b\x08\0\0\0\0\0\0\xff", 10);
    member += deflatePart(start, Z_FULL_FLUSH);
    // After a full flush the compressor starts afresh, so the same text gives the same bytes.
    const std::string chunkBlocks = deflatePart(chunk, Z_FULL_FLUSH);
    // The trailer needs the CRC-32 of every uncompressed byte. It is built from start's CRC, then
    // the chunk's CRC merged in once per copy, then the end's.
    uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(start.data()), static_cast<uInt>(start.size()));
    const uLong chunkCrc =
        crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
    // Appends the same compressed blocks once per MiB of textBytes, so a gigabyte costs 1024
    // appends and no further compression.
    for (std::uint64_t i = 0; i < textBytes / chunk.size(); ++i) {
        member += chunkBlocks;
        // crc32_combine extends the running CRC as if the chunk's bytes followed, without reading
        // them again.
        crc = crc32_combine(crc, chunkCrc, static_cast<z_off_t>(chunk.size()));
    }
    // Z_FINISH marks the final block, closing the deflate stream after the record's CR LF pairs.
    member += deflatePart(end, Z_FINISH);
    deflateEnd(&z);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(end.data()), static_cast<uInt>(end.size()));
    // The uncompressed size for the trailer: the head, 2^30 bytes of filler and the end, which
    // still fits in four bytes.
    const std::uint64_t total = start.size() + textBytes + end.size();
    // The trailer is the CRC and then the size, each as four bytes, least significant first.
    for (std::uint64_t value : {std::uint64_t{crc}, total}) {
        for (int i = 0; i < 4; ++i)
            member += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return member;
}

// A record of 1 GiB is read in bounded memory: its page is cut where a download's body is cut,
// its address is found, and the record after it counts.
TEST(CliWarc, RecordOfAGigabyteIsReadInBoundedMemory) {
    tolvane::testing::TempFolder folder;
    const std::string path = (folder.Path() / "huge.warc.gz").string();
    // A 1 GiB record member followed by a small ordinary one, so the reader must get past the huge
    // record and still count the next.
    tolvane::testing::WriteTestFile(
        path, HugeRecordMember(std::uint64_t{1} << 30) +
                  Gzip(Record("response", "http://s/after", Page("After", "after@s.org"))));
    const SplitRun run = RunCliSplit("warc --format lines '" + path + "'", folder.Path().string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Both rows print and stderr stays empty; cutting the huge page gives no message.
    EXPECT_EQ(run.out, "huge@s.org\nafter@s.org\n");
    EXPECT_EQ(run.err, "");
#if !defined(__SANITIZE_ADDRESS__)
    rusage usage{};
    // RUSAGE_CHILDREN gives the largest peak among waited-for child processes, which includes the
    // CLI started through the shell. ru_maxrss is in KiB, so the bound is 64 MiB, far below the 1
    // GiB record.
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "peak resident set in KiB";
#endif
}

// SIGINT and SIGTERM end a run between gzip members: the rows found so far are printed, and
// the exit code names the signal.
TEST(CliWarc, SignalEndsTheRunWithTheRowsFoundSoFar) {
    tolvane::testing::TempFolder folder;
    const std::string path = (folder.Path() / "many.warc.gz").string();
    std::string file;
    // Eight members of 1 GiB each, so the CLI is still reading when the signal comes.
    for (int i = 1; i <= 8; ++i)
        file += HugeRecordMember(std::uint64_t{1} << 30, "page" + std::to_string(i));
    tolvane::testing::WriteTestFile(path, file);
    // Each exit code is 128 plus the signal number: 130 for SIGINT (2) and 143 for SIGTERM (15).
    for (const auto& [signalNumber, exitCode] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        // Started directly with a pipe on stdout, so the test can read rows as they appear and
        // signal the CLI's own process.
        const tolvane::testing::StartedChild cli = tolvane::testing::StartWithStdoutPipe(
            {TOLVANE_CLI_PATH, "warc", "--format", "lines", path});
        ASSERT_GT(cli.pid, 0);
        FILE* out = ::fdopen(cli.stdoutFd, "r");
        ASSERT_NE(out, nullptr);
        // The first page's row comes within a flush interval of its reading.
        char line[64] = {};
        // Blocks until the first row arrives, which shows the CLI is mid-run before the signal is
        // sent.
        ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
        EXPECT_STREQ(line, "page1@s.org\n");
        ::kill(cli.pid, signalNumber);
        std::string rest;
        // Reads until end of file, which comes once the CLI exits and its end of the pipe closes.
        while (std::fgets(line, sizeof line, out) != nullptr)
            rest += line;
        std::fclose(out);
        int status = 0;
        ASSERT_EQ(::waitpid(cli.pid, &status, 0), cli.pid);
        // WIFEXITED holds only if the CLI caught the signal and exited by itself; a process ended
        // by the signal's default action fails here.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), exitCode);
        // A row for page8 would mean the signal did not stop the run before the last member.
        EXPECT_EQ(rest.find("page8@s.org"), std::string::npos) << rest;
    }
}

}  // namespace
