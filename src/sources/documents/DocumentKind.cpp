/*
 * Tells which document kind a body holds, either from its own bytes or from what an HTTP response
 * declares. DocumentKindOfContent checks RTF's opening bytes, then a line-starting PDF header,
 * then opens ZIP archives through ZipArchive and looks at their entries. DocumentKindOfResponse
 * maps a normalised Content-Type through kContentTypes and falls back to the path extension only
 * for generic binary types. The lookup tables are scanned in order, and kExtensions also supplies
 * the names that DocumentKindName returns.
 */
#include "sources/documents/DocumentKind.h"

#include <array>
#include <string>
#include <utility>

#include "sources/documents/ZipArchive.h"

namespace tolvane {

namespace {

// PDF readers accept the header anywhere in the first KB (ISO 32000-2, annex H); here it must
// also begin a line, so that a text quoting one is not taken for a PDF.
constexpr std::size_t kPdfHeaderWindow = 1024;
constexpr std::string_view kZipMagic("PK\x03\x04", 4);
// This is the most bytes read from the mimetype entry, so a huge entry costs no more than this
// before it is compared.
constexpr std::size_t kLongestMimetype = 256;

// These are compared exactly after trimming spaces and tabs only, so a mimetype in other letter
// case or ending in a line feed matches none of them.
constexpr std::array<std::pair<std::string_view, DocumentKind>, 3> kOpenDocumentTypes{{
    {"application/vnd.oasis.opendocument.text", DocumentKind::Odt},
    {"application/vnd.oasis.opendocument.spreadsheet", DocumentKind::Ods},
    {"application/vnd.oasis.opendocument.presentation", DocumentKind::Odp},
}};

// The keys are lower case because the header value is lowered before lookup.
constexpr std::array<std::pair<std::string_view, DocumentKind>, 11> kContentTypes{{
    {"application/pdf", DocumentKind::Pdf},
    {"application/x-pdf", DocumentKind::Pdf},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", DocumentKind::Docx},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", DocumentKind::Xlsx},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation",
     DocumentKind::Pptx},
    {"application/vnd.oasis.opendocument.text", DocumentKind::Odt},
    {"application/vnd.oasis.opendocument.spreadsheet", DocumentKind::Ods},
    {"application/vnd.oasis.opendocument.presentation", DocumentKind::Odp},
    {"application/rtf", DocumentKind::Rtf},
    {"text/rtf", DocumentKind::Rtf},
    {"application/x-rtf", DocumentKind::Rtf},
}};

constexpr std::array<std::pair<std::string_view, DocumentKind>, 8> kExtensions{{
    {"pdf", DocumentKind::Pdf},
    {"docx", DocumentKind::Docx},
    {"xlsx", DocumentKind::Xlsx},
    {"pptx", DocumentKind::Pptx},
    {"odt", DocumentKind::Odt},
    {"ods", DocumentKind::Ods},
    {"odp", DocumentKind::Odp},
    {"rtf", DocumentKind::Rtf},
}};

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return lowered;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Each occurrence in the window is tried in turn. In "xx\n%PDF-1.7" the match at 3 follows a line
// feed and counts, while in "see %PDF-" it follows a space and the search moves on.
bool HasPdfHeader(std::string_view bytes) {
    constexpr std::string_view kHeader = "%PDF-";
    const std::string_view window = bytes.substr(0, kPdfHeaderWindow);
    for (std::size_t at = window.find(kHeader); at != std::string_view::npos;
         at = window.find(kHeader, at + 1)) {
        if (at == 0 || window[at - 1] == '\n' || window[at - 1] == '\r') return true;
    }
    return false;
}

// A mimetype entry naming an OpenDocument type decides first. Otherwise the archive needs
// [Content_Types].xml, and the first entry in EntryNames order under word/, xl/ or ppt/ gives the
// kind. An archive that fails to open, or matches neither test, gives nothing.
std::optional<DocumentKind> ZipDocumentKind(std::string_view bytes) {
    const ZipArchive::Opened opened = ZipArchive::Open(bytes);
    if (!opened.archive) return std::nullopt;
    const ZipArchive& archive = *opened.archive;
    if (archive.Has("mimetype")) {
        const std::string mimetype(Trimmed(archive.ReadSmallPart("mimetype", kLongestMimetype)));
        for (const auto& [type, kind] : kOpenDocumentTypes) {
            if (mimetype == type) return kind;
        }
    }
    if (!archive.Has("[Content_Types].xml")) return std::nullopt;
    for (const std::string& name : archive.EntryNames()) {
        if (name.starts_with("word/")) return DocumentKind::Docx;
        if (name.starts_with("xl/")) return DocumentKind::Xlsx;
        if (name.starts_with("ppt/")) return DocumentKind::Pptx;
    }
    return std::nullopt;
}

// The extension of the last segment of the address's path, lower case.
std::string PathExtension(std::string_view url) {
    // Query and fragment are cut first, then scheme and host, so a dot in the host never reads as
    // an extension. A path /v1.2/Report.PDF followed by ?a=b gives "pdf". An address with nothing
    // after its host gives "", and so does a last segment without a dot.
    const std::size_t end = url.find_first_of("?#");
    if (end != std::string_view::npos) url = url.substr(0, end);
    const std::size_t scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        const std::size_t pathStart = url.find('/', scheme + 3);
        url = pathStart == std::string_view::npos ? std::string_view() : url.substr(pathStart);
    }
    const std::size_t slash = url.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? url : url.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    return dot == std::string_view::npos ? std::string() : Lowered(file.substr(dot + 1));
}

}  // namespace

// The name is the kind's extension from kExtensions. "document" is reached only for a value
// outside the enum's eight enumerators, since all eight are in the table.
std::string_view DocumentKindName(DocumentKind kind) {
    for (const auto& [extension, each] : kExtensions) {
        if (each == kind) return extension;
    }
    return "document";
}

// RTF must begin at byte 0, while a PDF header may sit anywhere in the first KB. A ZIP is decided
// by ZipDocumentKind alone, with no later check.
std::optional<DocumentKind> DocumentKindOfContent(std::string_view bytes) {
    if (bytes.starts_with("{\\rtf")) return DocumentKind::Rtf;
    if (HasPdfHeader(bytes)) return DocumentKind::Pdf;
    if (bytes.starts_with(kZipMagic)) return ZipDocumentKind(bytes);
    return std::nullopt;
}

std::optional<DocumentKind> DocumentKindOfResponse(std::string_view contentType,
                                                   std::string_view url) {
    // The Content-Type " Application/PDF; charset=x" is cut at ';', trimmed and lowered to
    // "application/pdf", which gives Pdf. An empty header becomes "" and gives nothing.
    const std::string type = Lowered(Trimmed(contentType.substr(0, contentType.find(';'))));
    for (const auto& [name, kind] : kContentTypes) {
        if (type == name) return kind;
    }
    // The address is consulted only for these two generic binary types; any other type missing
    // from the table ends the search with nothing.
    if (type != "application/octet-stream" && type != "binary/octet-stream") return std::nullopt;
    const std::string extension = PathExtension(url);
    for (const auto& [name, kind] : kExtensions) {
        if (extension == name) return kind;
    }
    return std::nullopt;
}

}  // namespace tolvane
