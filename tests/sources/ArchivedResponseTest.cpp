/*
 * Tests that ArchivedResponse parses an archived HTTP record's head and body the same way whether
 * the record arrives whole or one byte at a time. Each use calls Start with the record's size,
 * then Feed, and then reads Head, Status, ContentType, Body and the encoding, chunk and cap flags.
 * One object is reused across every case, so Start must clear whatever the previous record left
 * behind. A second test checks the body cap given to the constructor, and that DropBody discards
 * body bytes.
 */
#include "sources/ArchivedResponse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tolvane::ArchivedResponse;
using HeadState = ArchivedResponse::HeadState;

// One table row holds the record bytes and every result expected after feeding them; encoded and
// chunksMalformed default to false, so most rows leave them out.
struct Case {
    const char* name;
    std::string block;
    HeadState head;
    int status;
    const char* contentType;
    std::string body;
    bool encoded = false;
    bool chunksMalformed = false;
};

// Starts the record, then feeds it either as one view or as a one-byte string_view per character,
// so the header end and chunk-size lines can be split across Feed calls.
void Feed(ArchivedResponse& response, const std::string& block, bool byteByByte) {
    response.Start(block.size());
    if (!byteByByte) {
        response.Feed(block);
        return;
    }
    for (char c : block)
        response.Feed(std::string_view(&c, 1));
}

TEST(ArchivedResponse, ReadsStatusTypeAndBodyFedWholeAndByteByByte) {
    // The expected values carry the parse rules: the Content-Type is lowered in case and the last
    // duplicate wins, a bare LF LF ends the head, and chunk extensions and trailers are dropped.
    // Bytes after the zero chunk are not body, and a non-numeric chunk size keeps what came before
    // and sets ChunksMalformed. A gzip body stays raw with ContentEncoded set, but identity does
    // not set it. A head that never ends stays Pending with status 0.
    const Case cases[] = {
        {"a page",
         "HTTP/1.1 200 OK\r\nContent-Type: Text/HTML; Charset=UTF-8\r\nContent-Length: 9\r\n\r\n"
         "<p>hi</p>",
         HeadState::Read, 200, "text/html; charset=utf-8", "<p>hi</p>"},
        {"no Content-Type; the body keeps its line ends", "HTTP/1.0 404 Not Found\r\n\r\na\r\nb\n",
         HeadState::Read, 404, "", "a\r\nb\n"},
        {"a header that ends with LF LF", "HTTP/1.1 200 OK\nContent-Type: text/plain\n\nbody",
         HeadState::Read, 200, "text/plain", "body"},
        {"the last Content-Type counts",
         "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Type: text/html\r\n\r\nx",
         HeadState::Read, 200, "text/html", "x"},
        {"chunked, with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n"
         "4;name=value\r\n<p>a\r\nA\r\n@b.org</p>\r\n0\r\nExpires: never\r\n\r\nleft over",
         HeadState::Read, 200, "", "<p>a@b.org</p>"},
        {"chunked, cut short by the record's end",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n<p>a@b.org", HeadState::Read,
         200, "", "<p>a@b.org"},
        {"chunked, with a size that is no number",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\nzz\r\ndef",
         HeadState::Read, 200, "", "abc", false, true},
        {"compressed as it was sent",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Type: text/html\r\n\r\n\x1f\x8b",
         HeadState::Read, 200, "text/html", "\x1f\x8b", true},
        {"identity is no compression", "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\n\r\nx",
         HeadState::Read, 200, "", "x"},
        {"no status line", "<html>not HTTP</html>\r\n\r\n", HeadState::Malformed, 0, "", ""},
        {"a status that is no number", "HTTP/1.1 2x0 OK\r\n\r\nx", HeadState::Malformed, 0, "", ""},
        {"a header that never ends", "HTTP/1.1 200 OK\r\nServer: x", HeadState::Pending, 0, "", ""},
    };
    // The 1024-byte cap is larger than every body in the table, so BodyCapped is expected to be
    // false for every row.
    ArchivedResponse response(1024);
    for (const Case& c : cases) {
        // The same case is fed twice to one object, so the byte-by-byte pass also proves that
        // Start wiped the result of the whole pass.
        for (bool byteByByte : {false, true}) {
            Feed(response, c.block, byteByByte);
            const std::string how = std::string(c.name) + (byteByByte ? ", byte by byte" : "");
            EXPECT_EQ(response.Head(), c.head) << how;
            EXPECT_EQ(response.Status(), c.status) << how;
            EXPECT_EQ(response.ContentType(), c.contentType) << how;
            EXPECT_EQ(response.Body(), c.body) << how;
            EXPECT_EQ(response.ContentEncoded(), c.encoded) << how;
            EXPECT_EQ(response.ChunksMalformed(), c.chunksMalformed) << how;
            EXPECT_FALSE(response.BodyCapped()) << how;
        }
    }
}

TEST(ArchivedResponse, KeepsTheBodyUpToItsCapAndNothingOnceDropped) {
    // With a cap of 10, only the first ten of the 25 'a' bytes are kept, and the "@b.org" tail
    // never reaches Body.
    ArchivedResponse response(10);
    const std::string block = "HTTP/1.1 200 OK\r\n\r\n" + std::string(25, 'a') + "@b.org";
    for (bool byteByByte : {false, true}) {
        Feed(response, block, byteByByte);
        EXPECT_EQ(response.Body(), std::string(10, 'a'));
        EXPECT_TRUE(response.BodyCapped());
    }
    // The head "HTTP/1.1 200 OK\r\n\r\n" is 19 bytes, so the first 20 bytes end the head and add
    // one body byte before DropBody is called.
    response.Start(block.size());
    response.Feed(block.substr(0, 20));
    ASSERT_EQ(response.Head(), HeadState::Read);
    response.DropBody();
    response.Feed(block.substr(20));
    // After DropBody even the one body byte fed earlier is gone, and the cap flag stays down
    // although the remaining body bytes exceed the cap.
    EXPECT_EQ(response.Body(), "");
    EXPECT_FALSE(response.BodyCapped());
}

}  // namespace
