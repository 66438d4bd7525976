/*
 * Reads one document into DocumentText. The overload that tells the kind from the bytes hands them
 * to the one that takes a kind, which makes a ReadingBudget from the limits and sends the bytes to
 * the PDF, RTF or ZIP-based reader. Every refusal or thrown std::exception becomes a DocumentText
 * with only its problem set.
 */
#include "sources/documents/DocumentReader.h"

#include <exception>

#include "sources/documents/PdfReader.h"
#include "sources/documents/ReadingBudget.h"
#include "sources/documents/RtfReader.h"
#include "sources/documents/ZipArchive.h"
#include "sources/documents/ZipDocumentReader.h"

namespace tolvane {

namespace {

// The result has empty text, title and links, and truncated stays false: a refusal is not a
// partial read.
DocumentText Refused(std::string problem) {
    DocumentText document;
    document.problem = std::move(problem);
    return document;
}

DocumentText ReadWithinBudget(DocumentKind kind, std::string_view bytes, ReadingBudget& budget) {
    switch (kind) {
        case DocumentKind::Pdf:
            return ReadPdf(bytes, budget);
        case DocumentKind::Rtf:
            return ReadRtf(bytes, budget);
        case DocumentKind::Docx:
        case DocumentKind::Xlsx:
        case DocumentKind::Pptx:
        case DocumentKind::Odt:
        case DocumentKind::Ods:
        case DocumentKind::Odp: {
            const ZipArchive::Opened opened = ZipArchive::Open(bytes);
            if (!opened.archive) return Refused(opened.problem);
            return ReadZipDocument(kind, *opened.archive, budget);
        }
    }
    // This is reached only for a value outside the enumerators, since every kind has a case above.
    return Refused("not a document this program reads");
}

}  // namespace

DocumentText ReadDocument(std::string_view bytes, const DocumentLimits& limits) {
    // The size is checked before sniffing, so an oversized body is refused without being scanned.
    if (bytes.size() > limits.maxInputBytes) {
        return Refused("the document is larger than " + ByteSizeText(limits.maxInputBytes));
    }
    const std::optional<DocumentKind> kind = DocumentKindOfContent(bytes);
    if (!kind) return Refused("not a PDF, Office, OpenDocument or RTF document");
    return ReadDocument(*kind, bytes, limits);
}

DocumentText ReadDocument(DocumentKind kind, std::string_view bytes, const DocumentLimits& limits) {
    // The size is checked again because callers that already know the kind come here directly.
    if (bytes.size() > limits.maxInputBytes) {
        return Refused("the document is larger than " + ByteSizeText(limits.maxInputBytes));
    }
    // There is one budget per document, shared by every step of its reading, so time and unpacked
    // bytes are counted once across all of them.
    ReadingBudget budget(limits);
    // The libraries below may throw std::bad_alloc on a file built to exhaust memory; it is
    // that file's problem, not the caller's.
    try {
        return ReadWithinBudget(kind, bytes, budget);
    } catch (const std::exception& error) {
        return Refused(std::string(DocumentKindName(kind)) + " cannot be read: " + error.what());
    }
}

}  // namespace tolvane
