#pragma once

#include <optional>
#include <string_view>

namespace tolvane {

// The kinds of document whose text is read for addresses.
enum class DocumentKind { Pdf, Docx, Xlsx, Pptx, Odt, Ods, Odp, Rtf };

// A short lower-case name, as the file extension: "pdf", "docx", "rtf".
std::string_view DocumentKindName(DocumentKind kind);

// The kind told from the bytes themselves, never from a name: "%PDF-" for PDF (at the start of a
// line within the first KB), "{\rtf" for RTF, and for a ZIP archive the parts it holds:
// "[Content_Types].xml" beside word/, xl/ or ppt/ for Office Open XML, the "mimetype" entry for
// OpenDocument. Nothing for any other content, a damaged archive included.
std::optional<DocumentKind> DocumentKindOfContent(std::string_view bytes);

// The kind a response announces: its Content-Type (parameters and letter case aside) and, when
// the server says only application/octet-stream (or binary/octet-stream), the extension of the
// address's path. Nothing when neither names a document.
std::optional<DocumentKind> DocumentKindOfResponse(std::string_view contentType,
                                                   std::string_view url);

}  // namespace tolvane
