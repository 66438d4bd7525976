/*
 * Event handlers that XmlPartReader drives with element starts, element ends and text. Each
 * handler writes into strings or vectors the caller owns and passes by reference, so the caller
 * must keep them alive for the parse and can run several parts into the same output. Depth
 * counters take the place of flags so that nesting keeps the state right. The counters never go
 * below zero when an end tag comes unmatched.
 */
#include "sources/documents/OfficeXmlHandlers.h"

#include <algorithm>
#include <charconv>

namespace tolvane {

namespace {

constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kHyperlinkType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
// Strict OOXML names its relationship types in its own namespace.
constexpr std::string_view kStrictHyperlinkType =
    "http://purl.oclc.org/ooxml/officeDocument/relationships/hyperlink";
constexpr std::string_view kDublinCoreNamespace = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kOfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTextNamespace = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kTableNamespace = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kDrawNamespace = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr std::string_view kXlinkNamespace = "http://www.w3.org/1999/xlink";
// text:s c="N" stands for N spaces; more than a few add nothing to an address search.
constexpr unsigned kMostSpaces = 8;

// A line feed is added only after non-empty text that does not already end in one, so empty
// paragraphs and rows leave no blank lines.
void EndLine(std::string& text) {
    if (!text.empty() && text.back() != '\n') text += '\n';
}

}  // namespace

void OoxmlTextHandler::StartElement(std::string_view localName, std::string_view,
                                    const XmlAttributes&) {
    // Only local names are compared and the namespace is ignored, so "t" covers w:t, a:t and a
    // workbook's t alike.
    if (localName == "t") {
        ++textDepth_;
    } else if (localName == "r") {
        ++runDepth_;
    } else if (runDepth_ > 0 && localName == "tab") {
        text_ += '\t';
    } else if (localName == "br" || localName == "cr") {
        text_ += '\n';
    }
}

void OoxmlTextHandler::EndElement(std::string_view localName, std::string_view) {
    if (localName == "t") {
        textDepth_ = std::max(0, textDepth_ - 1);
    } else if (localName == "r") {
        runDepth_ = std::max(0, runDepth_ - 1);
    } else if (localName == "p" || localName == "si" || localName == "row") {
        EndLine(text_);
    } else if (localName == "c") {
        text_ += '\t';
    }
}

void OoxmlTextHandler::Text(std::string_view text) {
    // Only text inside a <t> counts, so text in any other element is left out. Pieces of one text
    // that arrive over several calls are joined.
    if (textDepth_ > 0) text_ += text;
}

void HyperlinkRelationshipHandler::StartElement(std::string_view localName, std::string_view ns,
                                                const XmlAttributes& attributes) {
    // Relationships whose TargetMode is not exactly "External" are skipped. Both the transitional
    // and the strict hyperlink types count.
    if (localName != "Relationship" || ns != kRelationshipsNamespace) return;
    const std::string type = attributes.Value("Type", "");
    if (type != kHyperlinkType && type != kStrictHyperlinkType) return;
    if (attributes.Value("TargetMode", "") != "External") return;
    std::string target = attributes.Value("Target", "");
    if (!target.empty()) links_.push_back(std::move(target));
}

void DublinCoreTitleHandler::StartElement(std::string_view localName, std::string_view ns,
                                          const XmlAttributes&) {
    // Only the first dc:title is kept, because done_ shuts out later ones. Its text may arrive in
    // several pieces, which are joined.
    if (!done_ && localName == "title" && ns == kDublinCoreNamespace) inTitle_ = true;
}

void DublinCoreTitleHandler::EndElement(std::string_view localName, std::string_view ns) {
    if (inTitle_ && localName == "title" && ns == kDublinCoreNamespace) {
        inTitle_ = false;
        done_ = true;
    }
}

void DublinCoreTitleHandler::Text(std::string_view text) {
    if (inTitle_) title_ += text;
}

void OdfContentHandler::StartElement(std::string_view localName, std::string_view ns,
                                     const XmlAttributes& attributes) {
    // Everything outside office:body, such as the styles in content.xml, is ignored by the checks
    // on bodyDepth_.
    if (ns == kOfficeNamespace && localName == "body") {
        ++bodyDepth_;
        return;
    }
    if (bodyDepth_ == 0) return;
    if (ns == kTextNamespace) {
        if (localName == "tab") {
            text_ += '\t';
        } else if (localName == "line-break") {
            text_ += '\n';
        } else if (localName == "s") {
            // text:s c="3" gives three spaces. A missing or unreadable c leaves from_chars with
            // count at 1, and the clamp turns 0 into 1 and 100 into 8.
            unsigned count = 1;
            const std::string c = attributes.Value("c", kTextNamespace);
            std::from_chars(c.data(), c.data() + c.size(), count);
            text_.append(std::clamp(count, 1U, kMostSpaces), ' ');
        }
    }
    // Links are taken only inside the body, from the xlink:href of text:a or draw:a, in document
    // order.
    if (localName == "a" && (ns == kTextNamespace || ns == kDrawNamespace)) {
        std::string href = attributes.Value("href", kXlinkNamespace);
        if (!href.empty()) links_.push_back(std::move(href));
    }
}

void OdfContentHandler::EndElement(std::string_view localName, std::string_view ns) {
    if (ns == kOfficeNamespace && localName == "body") {
        bodyDepth_ = std::max(0, bodyDepth_ - 1);
        return;
    }
    if (bodyDepth_ == 0) return;
    if (ns == kTextNamespace && (localName == "p" || localName == "h")) {
        EndLine(text_);
    } else if (ns == kTableNamespace && localName == "table-cell") {
        text_ += '\t';
    } else if (ns == kTableNamespace && localName == "table-row") {
        EndLine(text_);
    }
}

void OdfContentHandler::Text(std::string_view text) {
    if (bodyDepth_ > 0) text_ += text;
}

}  // namespace tolvane
