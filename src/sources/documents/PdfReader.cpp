/*
 * Reads a PDF with poppler's C++ interface. After loading, it takes the Info title, scans the raw
 * bytes for URI action targets unless the file is encrypted, then extracts page text one page at a
 * time. One ReadingBudget is shared by the link scan and the pages, so inflated object streams and
 * page text count against the same unpacked cap.
 */
#include "sources/documents/PdfReader.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>
#include <mutex>

#include "sources/documents/PdfUriActions.h"

namespace tolvane {

namespace {

// Poppler's complaints about a damaged file go to stderr unless they are sent somewhere else.
void IgnorePopplerMessage(const std::string&, void*) {
}

// Trailing NUL bytes left by the UTF-8 conversion are dropped so they do not end up in the text or
// the title.
std::string Utf8Of(const poppler::ustring& text) {
    const poppler::byte_array bytes = text.to_utf8();
    std::string utf8(bytes.begin(), bytes.end());
    while (!utf8.empty() && utf8.back() == '\0')
        utf8.pop_back();
    return utf8;
}

void EndLine(std::string& text) {
    if (!text.empty() && text.back() != '\n') text += '\n';
}

void ReadPages(const poppler::document& pdf, ReadingBudget& budget, DocumentText& document) {
    const int pageCount = pdf.pages();
    for (int index = 0; index < pageCount; ++index) {
        // index equals the number of pages read so far, so with maxPages 10 the eleventh page
        // stops the reading.
        if (static_cast<std::size_t>(index) >= budget.Limits().maxPages) {
            document.truncated = true;
            document.problem = budget.PageReason();
            return;
        }
        if (budget.OutOfTime()) {
            document.truncated = true;
            document.problem = budget.TimeReason("page " + std::to_string(index));
            return;
        }
        const std::unique_ptr<poppler::page> page(pdf.create_page(index));
        // A page poppler cannot create is skipped, not treated as the end.
        if (!page) continue;
        const std::string text =
            Utf8Of(page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout));
        const std::size_t left = budget.UnpackedLeft();
        if (!budget.TakeUnpacked(text.size())) {
            // Cut before a UTF-8 sequence that would not fit whole.
            std::size_t keep = left;
            // With 5 bytes left and text "abcd" followed by a two-byte letter, text[5] is a
            // continuation byte. keep therefore drops to 4, and only "abcd" is kept.
            while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
                --keep;
            document.text.append(text, 0, keep);
            document.truncated = true;
            document.problem = budget.UnpackedCapReason();
            return;
        }
        document.text += text;
        EndLine(document.text);
    }
}

}  // namespace

DocumentText ReadPdf(std::string_view bytes, ReadingBudget& budget) {
    // call_once makes the redirect happen once per process, even when documents are read on
    // several threads.
    static std::once_flag quieted;
    std::call_once(quieted,
                   [] { poppler::set_debug_error_function(IgnorePopplerMessage, nullptr); });

    DocumentText document;
    // load_from_raw_data takes its length as an int.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        document.problem = "the PDF is too large to read";
        return document;
    }
    const std::unique_ptr<poppler::document> pdf(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!pdf) {
        document.problem = "damaged PDF: it cannot be opened";
        return document;
    }
    if (pdf->is_locked()) {
        document.problem = "encrypted PDF: a password is needed to open it";
        return document;
    }
    document.title = Utf8Of(pdf->info_key("Title"));
    // In an encrypted file the strings in the raw bytes are encrypted too, so the byte scan is
    // skipped. A file that passes the cap during the scan returns with its links and no page text.
    if (!pdf->is_encrypted()) {
        PdfUriActions actions = FindPdfUriActions(bytes, budget);
        document.links = std::move(actions.targets);
        if (actions.overCap) {
            document.truncated = true;
            document.problem = budget.UnpackedCapReason();
            return document;
        }
    }
    ReadPages(*pdf, budget, document);
    return document;
}

}  // namespace tolvane
