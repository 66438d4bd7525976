/*
 * Reads the text, title and hyperlinks of an Office Open XML or OpenDocument file from its ZIP
 * archive, one XML part at a time. ReadZipDocument first reads the title part, if the archive has
 * one, then walks the parts TextPartsOf chooses for the kind, streaming each through an
 * XmlPartReader with a handler that appends to the DocumentText. For Office Open XML each text
 * part is followed by its relationships part, read for links. All reads share one ReadingBudget:
 * running out of time, pages or unpacked bytes ends the reading with the document marked
 * truncated, while a missing or malformed part only leaves a problem and the next part is read.
 */
#include "sources/documents/ZipDocumentReader.h"

#include <algorithm>
#include <cctype>

#include "sources/documents/OfficeXmlHandlers.h"
#include "sources/documents/XmlPartReader.h"

namespace tolvane {

namespace {

// The parts whose text counts, in reading order, and whether each is a page (a slide, a sheet)
// for the page limit.
struct TextPart {
    std::string name;
    bool isPage = false;
};

// "slide12.xml" after "slide2.xml": the digits of two names compared as numbers.
bool InNaturalOrder(const std::string& a, const std::string& b) {
    // Walks both names together and compares each run of digits as a number. For "slide12.xml"
    // against "slide2.xml", "slide" matches, then the runs "12" and "2" differ in length, so
    // "slide2.xml" comes first.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (digitA && digitB) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA])))
                ++endA;
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB])))
                ++endB;
            std::string_view numberA = std::string_view(a).substr(i, endA - i);
            std::string_view numberB = std::string_view(b).substr(j, endB - j);
            // Leading zeros go, but one digit always stays, so "000" becomes "0" rather than
            // empty; "007" and "7" then count as equal and the comparison goes on after them.
            while (numberA.size() > 1 && numberA.front() == '0')
                numberA.remove_prefix(1);
            while (numberB.size() > 1 && numberB.front() == '0')
                numberB.remove_prefix(1);
            // With no leading zeros, a longer run is the larger number, so runs of any length
            // compare without being converted to an integer that could overflow.
            if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
            if (numberA != numberB) return numberA < numberB;
            i = endA;
            j = endB;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // At least one name is used up here; the one with fewer bytes left comes first, so a name that
    // is a prefix of the other sorts before it, and two names that are equal in this sense give
    // false.
    return a.size() - i < b.size() - j;
}

// The entries "<folder><stem>N.xml", in natural order.
std::vector<std::string> NumberedParts(const ZipArchive& archive, std::string_view folder,
                                       std::string_view stem) {
    // Only entries directly in the folder are taken: a further '/' after the folder excludes
    // subfolders such as "_rels/".
    std::vector<std::string> parts;
    for (const std::string& name : archive.EntryNames()) {
        if (!name.starts_with(folder) || !name.ends_with(".xml")) continue;
        const std::string_view file = std::string_view(name).substr(folder.size());
        if (file.starts_with(stem) && file.find('/') == std::string_view::npos) {
            parts.push_back(name);
        }
    }
    std::sort(parts.begin(), parts.end(), InNaturalOrder);
    return parts;
}

// "word/document.xml" -> "word/_rels/document.xml.rels".
std::string RelationshipsPartOf(std::string_view part) {
    // Without a slash the part sits at the root: "content.xml" gives "_rels/content.xml.rels".
    const std::size_t slash = part.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? "" : part.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

// The order of the pushes is the reading order of the text. "word/document.xml" and "content.xml"
// are listed whether or not the archive has them, so a missing one is reported as a problem while
// the other parts are still read; PDF and RTF give no parts, leaving only the title.
std::vector<TextPart> TextPartsOf(DocumentKind kind, const ZipArchive& archive) {
    std::vector<TextPart> parts;
    auto addAll = [&parts](const std::vector<std::string>& names, bool isPage) {
        for (const std::string& name : names)
            parts.push_back({name, isPage});
    };
    switch (kind) {
        case DocumentKind::Docx:
            parts.push_back({"word/document.xml", false});
            addAll(NumberedParts(archive, "word/", "header"), false);
            addAll(NumberedParts(archive, "word/", "footer"), false);
            addAll(NumberedParts(archive, "word/", "footnotes"), false);
            addAll(NumberedParts(archive, "word/", "endnotes"), false);
            break;
        case DocumentKind::Xlsx:
            // Listed before the sheets and, by the default of TextPart, not counted as a page.
            if (archive.Has("xl/sharedStrings.xml")) parts.push_back({"xl/sharedStrings.xml"});
            addAll(NumberedParts(archive, "xl/worksheets/", "sheet"), true);
            break;
        case DocumentKind::Pptx:
            addAll(NumberedParts(archive, "ppt/slides/", "slide"), true);
            addAll(NumberedParts(archive, "ppt/notesSlides/", "notesSlide"), false);
            break;
        case DocumentKind::Odt:
        case DocumentKind::Ods:
        case DocumentKind::Odp:
            parts.push_back({"content.xml", false});
            break;
        case DocumentKind::Pdf:
        case DocumentKind::Rtf:
            break;
    }
    return parts;
}

bool IsOpenDocument(DocumentKind kind) {
    return kind == DocumentKind::Odt || kind == DocumentKind::Ods || kind == DocumentKind::Odp;
}

// Reads one XML part through `handler`. False when the reading of the whole document must
// stop (the unpacked cap); a damaged or malformed part is told and the others are read.
bool ReadXmlPart(const ZipArchive& archive, const std::string& name, ReadingBudget& budget,
                 XmlPartHandler& handler, DocumentText& document) {
    // The reader's Feed result is handed back to ReadPart, so the XML parser can end the read
    // early, which ReadPart reports as Stopped.
    XmlPartReader reader(name, handler);
    const ZipArchive::PartRead read = archive.ReadPart(
        name, budget, [&reader](std::string_view bytes) { return reader.Feed(bytes); });
    // Only the first problem is kept, so later parts cannot hide it.
    auto tell = [&document](const std::string& problem) {
        if (document.problem.empty()) document.problem = problem;
    };
    switch (read.outcome) {
        // The cap reason replaces any earlier problem, since it explains why the text is
        // truncated, and false makes ReadZipDocument stop at once.
        case ZipArchive::Outcome::OverCap:
            document.truncated = true;
            document.problem = budget.UnpackedCapReason();
            return false;
        case ZipArchive::Outcome::Missing:
        case ZipArchive::Outcome::Damaged:
            tell(read.problem);
            return true;
        case ZipArchive::Outcome::Stopped:
        case ZipArchive::Outcome::Read:
            break;
    }
    // Finish runs both after a full read and after the parser stopped it; a malformed part is
    // reported but does not stop the other parts.
    if (!reader.Finish()) tell(reader.Problem());
    return true;
}

}  // namespace

// The title is read first and under the same budget, so a title part that reaches the unpacked cap
// ends the reading before any text.
DocumentText ReadZipDocument(DocumentKind kind, const ZipArchive& archive, ReadingBudget& budget) {
    DocumentText document;
    const std::string titlePart = IsOpenDocument(kind) ? "meta.xml" : "docProps/core.xml";
    if (archive.Has(titlePart)) {
        DublinCoreTitleHandler titleHandler(document.title);
        if (!ReadXmlPart(archive, titlePart, budget, titleHandler, document)) return document;
    }

    // Only parts marked as pages count against maxPages; partsRead counts the parts read so far,
    // also those that were missing or damaged, for the time message.
    std::size_t pages = 0;
    std::size_t partsRead = 0;
    for (const TextPart& part : TextPartsOf(kind, archive)) {
        // Time is checked only between parts, never within one.
        if (budget.OutOfTime()) {
            document.truncated = true;
            document.problem = budget.TimeReason(std::to_string(partsRead) + " parts");
            return document;
        }
        // The increment happens only for page parts. With maxPages 3, the fourth sheet makes the
        // count 4, and the reading stops before that sheet.
        if (part.isPage && ++pages > budget.Limits().maxPages) {
            document.truncated = true;
            document.problem = budget.PageReason();
            return document;
        }
        bool goOn = true;
        if (IsOpenDocument(kind)) {
            // A new handler for each part, each appending to the same text and link lists.
            OdfContentHandler handler(document.text, document.links);
            goOn = ReadXmlPart(archive, part.name, budget, handler, document);
        } else {
            OoxmlTextHandler handler(document.text);
            goOn = ReadXmlPart(archive, part.name, budget, handler, document);
            // For example, "ppt/slides/slide3.xml" gives "ppt/slides/_rels/slide3.xml.rels", read
            // into document.links.
            const std::string relationships = RelationshipsPartOf(part.name);
            if (goOn && archive.Has(relationships)) {
                HyperlinkRelationshipHandler linkHandler(document.links);
                goOn = ReadXmlPart(archive, relationships, budget, linkHandler, document);
            }
        }
        if (!goOn) return document;
        ++partsRead;
    }
    return document;
}

}  // namespace tolvane
