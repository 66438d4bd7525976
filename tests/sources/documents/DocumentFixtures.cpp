/*
 * Builds small test documents in memory: OOXML and OpenDocument packages as ZIP bytes, and PDF
 * bytes. Each package builder turns a DocumentContent's title, pages and link into a list of
 * ZipEntry parts. The link is placed only on the first page, and only when it is not empty.
 * MakeZip writes the entries with libzip into a memory buffer and returns the archive's bytes.
 * MakePdf numbers its objects, optionally deflating page streams with zlib and adding an
 * encryption dictionary, then writes an xref table of byte offsets and a trailer.
 */
#include "sources/documents/DocumentFixtures.h"

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <stdexcept>

namespace tolvane::testing {

namespace {

// Every libzip step in MakeZip goes through this, so a failure throws runtime_error naming the
// step.
void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("making a test ZIP failed: ") + what);
}

// Escapes the characters that would break element text or a double-quoted attribute. The
// apostrophe passes through, since every attribute here is double-quoted. Example: "a<b & c"
// becomes "a&lt;b &amp; c".
std::string EscapedXml(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Backslash-escapes parentheses and backslashes so the text cannot end the PDF string early.
// Example: "a(b" becomes "(a\(b)". All other bytes pass through unchanged.
std::string PdfLiteral(std::string_view text) {
    std::string literal = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') literal += '\\';
        literal += c;
    }
    return literal + ")";
}

constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kRelationshipsOpen =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";

// With a link, adds an external hyperlink relationship rId9, the id the Docx body refers to. The
// styles relationship rId1 is always added, so a reader must tell hyperlinks apart by their type.
// With an empty link, only rId1 is written.
std::string HyperlinkRelationships(std::string_view link) {
    std::string rels = std::string(kXmlDeclaration) + std::string(kRelationshipsOpen);
    if (!link.empty()) {
        rels +=
            "<Relationship Id=\"rId9\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "hyperlink\" "
            "Target=\"" +
            EscapedXml(link) + "\" TargetMode=\"External\"/>";
    }
    // A relationship to a part of the package is no hyperlink.
    rels +=
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>";
    return rels;
}

std::string CoreProperties(std::string_view title) {
    return std::string(kXmlDeclaration) +
           "<cp:coreProperties "
           "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:creator>Somebody</dc:creator>"
           "<dc:title>" +
           EscapedXml(title) + "</dc:title></cp:coreProperties>";
}

// Declares only a default content type, for the xml extension.
std::string ContentTypes() {
    return std::string(kXmlDeclaration) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
}

// One paragraph per page; each carries a pPr with a tab stop, so non-text markup sits beside the
// text run. Only the first page's run is wrapped in a hyperlink to rId9, and only when the link is
// not empty.
std::vector<ZipEntry> Docx(const DocumentContent& content) {
    std::string body;
    for (std::size_t i = 0; i < content.pages.size(); ++i) {
        std::string run = "<w:r><w:t>" + EscapedXml(content.pages[i]) + "</w:t></w:r>";
        if (i == 0 && !content.link.empty())
            run = "<w:hyperlink r:id=\"rId9\">" + run + "</w:hyperlink>";
        body += "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>" + run +
                "</w:p>";
    }
    return {
        {"[Content_Types].xml", ContentTypes()},
        {"docProps/core.xml", CoreProperties(content.title)},
        {"word/document.xml",
         std::string(kXmlDeclaration) +
             "<w:document "
             "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<w:body>" +
             body + "</w:body></w:document>"},
        {"word/_rels/document.xml.rels", HyperlinkRelationships(content.link)},
    };
}

// Page i becomes shared string i, referenced from cell A(i+1) with t="s"; column B holds the
// number 42, not text. Example: two pages give A1 pointing to string 0 and A2 pointing to string
// 1.
std::vector<ZipEntry> Xlsx(const DocumentContent& content) {
    std::string strings;
    std::string rows;
    for (std::size_t i = 0; i < content.pages.size(); ++i) {
        strings += "<si><t>" + EscapedXml(content.pages[i]) + "</t></si>";
        rows += "<row r=\"" + std::to_string(i + 1) + "\"><c r=\"A" + std::to_string(i + 1) +
                "\" t=\"s\"><v>" + std::to_string(i) + "</v></c><c r=\"B" + std::to_string(i + 1) +
                "\"><v>42</v></c></row>";
    }
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    return {
        {"[Content_Types].xml", ContentTypes()},
        {"docProps/core.xml", CoreProperties(content.title)},
        {"xl/workbook.xml", std::string(kXmlDeclaration) + "<workbook xmlns=\"" + main +
                                "\"><sheets><sheet name=\"A\" sheetId=\"1\"/></sheets></workbook>"},
        {"xl/sharedStrings.xml",
         std::string(kXmlDeclaration) + "<sst xmlns=\"" + main + "\">" + strings + "</sst>"},
        {"xl/worksheets/sheet1.xml", std::string(kXmlDeclaration) + "<worksheet xmlns=\"" + main +
                                         "\"><sheetData>" + rows + "</sheetData></worksheet>"},
        {"xl/worksheets/_rels/sheet1.xml.rels", HyperlinkRelationships(content.link)},
    };
}

std::vector<ZipEntry> Pptx(const DocumentContent& content) {
    std::vector<ZipEntry> entries{
        {"[Content_Types].xml", ContentTypes()},
        {"docProps/core.xml", CoreProperties(content.title)},
        {"ppt/presentation.xml",
         std::string(kXmlDeclaration) +
             "<p:presentation "
             "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"/>"},
    };
    for (std::size_t i = 0; i < content.pages.size(); ++i) {
        const std::string name = "slide" + std::to_string(i + 1) + ".xml";
        entries.push_back(
            {"ppt/slides/" + name,
             std::string(kXmlDeclaration) +
                 "<p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
                 "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><p:cSld>"
                 "<p:spTree><p:sp><p:txBody><a:p><a:r><a:t>" +
                 EscapedXml(content.pages[i]) +
                 "</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>"});
        if (i == 0) {
            entries.push_back(
                {"ppt/slides/_rels/" + name + ".rels", HyperlinkRelationships(content.link)});
        }
    }
    return entries;
}

// Any kind other than Odt or Ods is built as a presentation.
std::vector<ZipEntry> OpenDocument(DocumentKind kind, const DocumentContent& content) {
    std::string mimetype = "application/vnd.oasis.opendocument.";
    std::string bodyElement;
    if (kind == DocumentKind::Odt) {
        mimetype += "text";
        bodyElement = "office:text";
    } else if (kind == DocumentKind::Ods) {
        mimetype += "spreadsheet";
        bodyElement = "office:spreadsheet";
    } else {
        mimetype += "presentation";
        bodyElement = "office:presentation";
    }
    std::string paragraphs;
    for (std::size_t i = 0; i < content.pages.size(); ++i) {
        std::string paragraph = "<text:p>" + EscapedXml(content.pages[i]) + "</text:p>";
        // The link wraps only the first paragraph's text in a text:a element.
        if (i == 0 && !content.link.empty()) {
            paragraph = "<text:p><text:a xlink:type=\"simple\" xlink:href=\"" +
                        EscapedXml(content.link) + "\">" + EscapedXml(content.pages[i]) +
                        "</text:a></text:p>";
        }
        // Spreadsheet pages become one-cell rows, and presentation pages become a text box on a
        // page of their own.
        if (kind == DocumentKind::Ods) {
            paragraph = "<table:table-row><table:table-cell>" + paragraph +
                        "</table:table-cell></table:table-row>";
        } else if (kind == DocumentKind::Odp) {
            paragraph = "<draw:page><draw:frame><draw:text-box>" + paragraph +
                        "</draw:text-box></draw:frame></draw:page>";
        }
        paragraphs += paragraph;
    }
    // All rows go into one table; other kinds keep their paragraphs directly under the body
    // element.
    if (kind == DocumentKind::Ods) paragraphs = "<table:table>" + paragraphs + "</table:table>";
    // Declared on both the meta and content roots, so each part parses on its own.
    const std::string namespaces =
        " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
        " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
        " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
        " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\"";
    // content.xml places a text:p outside office:body, so a reader that gathers every text:p, not
    // only those in the body, would pick it up. The true third field marks the mimetype entry as
    // stored.
    return {
        // OpenDocument wants it first and stored.
        {"mimetype", mimetype, true},
        {"META-INF/manifest.xml",
         std::string(kXmlDeclaration) +
             "<manifest:manifest "
             "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>"},
        {"meta.xml", std::string(kXmlDeclaration) + "<office:document-meta" + namespaces +
                         "><office:meta><meta:generator>Test</meta:generator><dc:title>" +
                         EscapedXml(content.title) +
                         "</dc:title></office:meta></office:document-meta>"},
        {"content.xml", std::string(kXmlDeclaration) + "<office:document-content" + namespaces +
                            "><office:automatic-styles><text:p>not body text</text:p>"
                            "</office:automatic-styles><office:body><" +
                            bodyElement + ">" + paragraphs + "</" + bodyElement +
                            "></office:body></office:document-content>"},
    };
}

}  // namespace

// Creates an empty buffer source and opens a new archive on it. zip_close writes the archive into
// that buffer, and the bytes are then read back from it. Each entry's source points at
// entry.content without taking ownership, so the entries must outlive zip_close.
std::string MakeZip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    Check(buffer != nullptr, "buffer");
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    Check(archive != nullptr, "open");
    // The buffer outlives the archive: the bytes are read from it after closing.
    zip_source_keep(buffer);
    for (const ZipEntry& entry : entries) {
        zip_source_t* data =
            zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        Check(data != nullptr, "entry source");
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        Check(index >= 0, "add");
        // Level 9 deflate, unless the entry asks to be stored.
        Check(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                       entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9) == 0,
              "compression");
        // An entry with a password is encrypted with AES-256; an empty password leaves it plain.
        if (!entry.password.empty()) {
            Check(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                          entry.password.c_str()) == 0,
                  "encryption");
        }
    }
    // No archive bytes exist in the buffer before this call.
    Check(zip_close(archive) == 0, "close");
    Check(zip_source_open(buffer) == 0, "reopen");
    // Seeking to the end and telling the position gives the archive's size, used to size the
    // string before reading it all.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    Check(zip_source_read(buffer, bytes.data(), bytes.size()) == size, "read");
    zip_source_close(buffer);
    // Releases the reference kept by zip_source_keep; the archive itself was already freed by
    // zip_close.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

// Pdf and Rtf are not ZIP kinds and fall through to the logic_error.
std::string MakeOfficeDocument(DocumentKind kind, const DocumentContent& content) {
    switch (kind) {
        case DocumentKind::Docx:
            return MakeZip(Docx(content));
        case DocumentKind::Xlsx:
            return MakeZip(Xlsx(content));
        case DocumentKind::Pptx:
            return MakeZip(Pptx(content));
        case DocumentKind::Odt:
        case DocumentKind::Ods:
        case DocumentKind::Odp:
            return MakeZip(OpenDocument(kind, content));
        case DocumentKind::Pdf:
        case DocumentKind::Rtf:
            break;
    }
    throw std::logic_error("not an archive kind");
}

// compressBound gives the largest possible output. compress2 writes zlib-format data at level 9,
// sets size to the real length, and the string is cut to it. Any result other than Z_OK throws.
std::string Deflated(std::string_view bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                  9) != Z_OK) {
        throw std::runtime_error("deflating test data failed");
    }
    out.resize(size);
    return out;
}

// Page i (0-based) becomes object 6 + 2i and its contents 7 + 2i; two pages give objects 6 to 9
// and kids "6 0 R 8 0 R ". Objects 1 to 5 are filled after the loop because the kids list is known
// only then. The annotation, object 5, is always written but is referenced only from the first
// page, and only when there is a link.
std::string MakePdf(const DocumentContent& content, const PdfOptions& options) {
    // Objects: 1 catalog, 2 pages, 3 font, 4 info, 5 annotation, then a page and its contents
    // for each page.
    std::vector<std::string> objects(5);
    std::string kids;
    for (std::size_t i = 0; i < content.pages.size(); ++i) {
        // Objects are numbered from 1, so the next object's number is the current count plus one.
        const std::size_t page = objects.size() + 1;
        kids += std::to_string(page) + " 0 R ";
        std::string stream = "BT /F1 12 Tf 72 720 Td " + PdfLiteral(content.pages[i]) + " Tj ET";
        std::string filter;
        if (options.compressed) {
            stream = Deflated(stream);
            filter = " /Filter /FlateDecode";
        }
        const std::string annots = i == 0 && !content.link.empty() ? " /Annots [5 0 R]" : "";
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources "
            "<< /Font << /F1 3 0 R >> >> /Contents " +
            std::to_string(page + 1) + " 0 R" + annots + " >>");
        // /Length counts the stream's bytes after any deflating.
        objects.push_back("<< /Length " + std::to_string(stream.size()) + filter + " >>\nstream\n" +
                          stream + "\nendstream");
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " +
                 std::to_string(content.pages.size()) + " >>";
    objects[2] =
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
        "/Encoding /WinAnsiEncoding >>";
    objects[3] = "<< /Title " + PdfLiteral(content.title) + " /Producer (test) >>";
    objects[4] =
        "<< /Type /Annot /Subtype /Link /Rect [72 700 300 730] /Border [0 0 0] "
        "/A << /S /URI /URI " +
        PdfLiteral(content.link) + " >> >>";
    if (options.encrypted) {
        // Owner and user keys that no empty password matches.
        objects.push_back(
            "<< /Filter /Standard /V 1 /R 2 /Length 40 /P -4 "
            "/O <" +
            std::string(64, 'a') + "> /U <" + std::string(64, 'b') + "> >>");
    }

    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Recorded before writing, so each offset points at the object's "N 0 obj" line.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // One subsection from object 0; entry 0 is the free-list head, so the count is objects.size()
    // + 1.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        // Zero-pads to 10 digits, making each entry 20 bytes; the 32-byte buffer holds that and
        // the terminating nul.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    // /Size counts object 0; /Info points at object 4.
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info 4 0 R";
    if (options.encrypted) {
        // Both /ID entries are the same 32 hex digits.
        pdf += " /Encrypt " + std::to_string(objects.size()) + " 0 R /ID [<" +
               std::string(32, '1') + "> <" + std::string(32, '1') + ">]";
    }
    // startxref gives the byte offset of the "xref" keyword, taken before the table was written.
    pdf += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace tolvane::testing
