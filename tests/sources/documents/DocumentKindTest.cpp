/*
 * Checks the two ways a document kind is told: from the bytes alone, and from a response's content
 * type and address. Each case table pairs an input with its expected kind, where std::nullopt
 * means no document kind, and a loop checks every row and names the row when it fails. The Office
 * and OpenDocument inputs come from the shared fixtures, so these tests also rely on what
 * MakeOfficeDocument and MakeZip write.
 */
#include "sources/documents/DocumentKind.h"

#include <gtest/gtest.h>

#include <functional>

#include "sources/documents/DocumentFixtures.h"

namespace tolvane {
namespace {

using testing::DocumentContent;
using testing::MakeOfficeDocument;
using testing::MakeZip;

// One row of the content table; bytes is a function, so each input is built only when its row is
// checked.
struct ContentCase {
    const char* name;
    std::function<std::string()> bytes;
    std::optional<DocumentKind> kind;
};

TEST(DocumentKindTest, IsToldByTheContentAlone) {
    const DocumentContent content;
    // The lambdas capture content by reference, and content outlives the array. The first-KB rule,
    // traced: 500 junk bytes plus CRLF put the header at offset 502, and it is found; 1100 bytes
    // plus LF put it at offset 1101, and it is not.
    const ContentCase cases[] = {
        {"pdf", [] { return std::string("%PDF-1.7\n1 0 obj"); }, DocumentKind::Pdf},
        {"pdf after a line of junk within its first KB",
         [] { return std::string(500, 'x') + "\r\n%PDF-1.4\n"; }, DocumentKind::Pdf},
        {"pdf header too late", [] { return std::string(1100, 'x') + "\n%PDF-1.4\n"; },
         std::nullopt},
        {"rtf", [] { return std::string("{\\rtf1\\ansi hello}"); }, DocumentKind::Rtf},
        {"docx", [&] { return MakeOfficeDocument(DocumentKind::Docx, content); },
         DocumentKind::Docx},
        {"xlsx", [&] { return MakeOfficeDocument(DocumentKind::Xlsx, content); },
         DocumentKind::Xlsx},
        {"pptx", [&] { return MakeOfficeDocument(DocumentKind::Pptx, content); },
         DocumentKind::Pptx},
        {"odt", [&] { return MakeOfficeDocument(DocumentKind::Odt, content); }, DocumentKind::Odt},
        {"ods", [&] { return MakeOfficeDocument(DocumentKind::Ods, content); }, DocumentKind::Ods},
        {"odp", [&] { return MakeOfficeDocument(DocumentKind::Odp, content); }, DocumentKind::Odp},
        {"zip of other files",
         [] {
             // A file under word/ alone does not make an archive a DOCX.
             return MakeZip({{"word/readme.txt", "hello"}});
         },
         std::nullopt},
        {"zip with an unknown mimetype",
         [] {
             // A well-formed archive whose stored mimetype names no known kind gives no kind.
             return MakeZip({{"mimetype", "application/epub+zip", true}});
         },
         std::nullopt},
        {"damaged zip", [] { return std::string("PK\x03\x04garbage", 11); }, std::nullopt},
        {"html that quotes a pdf header",
         [] { return std::string("<!DOCTYPE html><p>%PDF- in text"); }, std::nullopt},
        {"plain text", [] { return std::string("sales@example.com"); }, std::nullopt},
        {"empty", [] { return std::string(); }, std::nullopt},
    };
    for (const ContentCase& each : cases) {
        // each.bytes() builds the row's input at this point, and the optional kinds compare equal
        // only if both are empty or both hold the same kind.
        EXPECT_EQ(DocumentKindOfContent(each.bytes()), each.kind) << each.name;
    }
}

TEST(DocumentKindTest, ResponseKindFollowsContentTypeThenExtensionOfOctetStream) {
    struct Case {
        const char* contentType;
        const char* url;
        std::optional<DocumentKind> kind;
    };
    // The content type is matched without regard to case, and parameters after ';' are dropped.
    // Only an octet-stream type, whether application/ or binary/, lets the address decide. Then
    // only the extension of the URL path counts, also without regard to case, once the query and
    // fragment are cut: ".../Prices.XLSX?v=2#top" gives Xlsx. Any other type, including text/html
    // or an empty one, gives no kind even when the path ends in .pdf.
    const Case cases[] = {
        {"application/pdf", "https://a.example/get?id=4", DocumentKind::Pdf},
        {"Application/PDF; charset=binary", "https://a.example/", DocumentKind::Pdf},
        {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
         "https://a.example/x", DocumentKind::Docx},
        {"application/vnd.oasis.opendocument.spreadsheet", "https://a.example/x",
         DocumentKind::Ods},
        {"text/rtf", "https://a.example/x", DocumentKind::Rtf},
        {"application/octet-stream", "https://a.example/files/Prices.XLSX?v=2#top",
         DocumentKind::Xlsx},
        {"binary/octet-stream", "https://a.example/deck.pptx", DocumentKind::Pptx},
        {"application/octet-stream", "https://a.example/files/archive.tar", std::nullopt},
        {"application/octet-stream", "https://a.example/", std::nullopt},
        // Only the path counts: a dot in the host name or the query is no extension.
        {"application/octet-stream", "https://files.pdf/download?name=x.pdf", std::nullopt},
        {"text/html", "https://a.example/menu.pdf", std::nullopt},
        {"", "https://a.example/menu.pdf", std::nullopt},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(DocumentKindOfResponse(each.contentType, each.url), each.kind)
            << each.contentType << " " << each.url;
    }
}

}  // namespace
}  // namespace tolvane
