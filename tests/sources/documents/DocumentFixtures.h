#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sources/documents/DocumentKind.h"

namespace tolvane::testing {

struct ZipEntry {
    ZipEntry(std::string name, std::string content, bool stored = false, std::string password = {})
        : name(std::move(name)),
          content(std::move(content)),
          stored(stored),
          password(std::move(password)) {}

    std::string name;
    std::string content;
    bool stored = false;   // kept as it is rather than deflated
    std::string password;  // when set, the entry is encrypted (AES-256) with it
};

// A ZIP archive of the entries, in their order, written by libzip.
std::string MakeZip(const std::vector<ZipEntry>& entries);

// What a made document holds.
struct DocumentContent {
    std::vector<std::string> pages{"Write to sales@example.com"};  // a paragraph, slide or row each
    std::string title = "Price list";
    std::string link = "https://example.org/contact";  // a hyperlink on the first page
};

// The smallest DOCX, XLSX, PPTX, ODT, ODS or ODP that holds the content: the parts an editor
// needs to open it, the title in its properties and the link as a hyperlink. The XLSX keeps
// its pages as shared strings.
std::string MakeOfficeDocument(DocumentKind kind, const DocumentContent& content);

struct PdfOptions {
    bool compressed = false;  // page contents FlateDecode
    // The file asks for a password (standard security handler, revision 2) that is not empty.
    bool encrypted = false;
};

// A PDF with one page per entry of content.pages set in Helvetica, the title in its Info
// dictionary and, when there is a link, a link annotation with a URI action on page one.
std::string MakePdf(const DocumentContent& content, const PdfOptions& options = {});

// The bytes deflated as zlib data.
std::string Deflated(std::string_view bytes);

}  // namespace tolvane::testing
