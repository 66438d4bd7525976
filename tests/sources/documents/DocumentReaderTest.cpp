/*
 * Runs ReadDocument over every supported kind, made by the fixtures or built by hand as small
 * archives, and checks the DocumentText it returns: the text, the title, the links, and whether
 * the reading was truncated or a problem was reported. The tests cover well-formed documents and
 * broken, cut, encrypted or hostile ones, and each DocumentLimits cap: input bytes, unpacked
 * bytes, pages and time. Problems are compared as exact messages or prefixes, so a change to their
 * wording must be made here as well.
 */
#include "sources/documents/DocumentReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "analysis/charset/CharsetDecoding.h"
#include "sources/documents/DocumentFixtures.h"

namespace tolvane {
namespace {

using testing::DocumentContent;
using testing::MakeOfficeDocument;
using testing::MakePdf;
using testing::MakeZip;
using testing::PdfOptions;

// 1024 * 1024 = 1048576 bytes. Messages show this size as "1 MiB", while a small cap shows as a
// byte count.
constexpr std::size_t kMiB = 1024 * 1024;

// Writes an RTF that holds the title in an info group with an extra author entry. The first page
// is the visible result of a HYPERLINK field whose instruction holds the link, and every later
// page is followed by \par. It calls pages.front(), so pages must not be empty; a default
// DocumentContent has one page.
std::string MakeRtf(const DocumentContent& content) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\info{\\title " + content.title +
                      "}{\\author Nobody}}";
    rtf += "{\\field{\\*\\fldinst HYPERLINK \"" + content.link + "\"}{\\fldrslt " +
           content.pages.front() + "}}\\par\n";
    for (std::size_t i = 1; i < content.pages.size(); ++i)
        rtf += content.pages[i] + "\\par\n";
    return rtf + "}";
}

struct KindCase {
    const char* name;
    std::function<std::string(const DocumentContent&)> make;
};

// The nine makers (PDF plain and compressed, six Office and OpenDocument kinds, and RTF) are built
// once into a function-local static and shared by every test that loops over all kinds.
const std::vector<KindCase>& EveryKind() {
    static const std::vector<KindCase> cases{
        {"pdf", [](const DocumentContent& c) { return MakePdf(c); }},
        {"compressed pdf",
         [](const DocumentContent& c) { return MakePdf(c, {.compressed = true}); }},
        {"docx",
         [](const DocumentContent& c) { return MakeOfficeDocument(DocumentKind::Docx, c); }},
        {"xlsx",
         [](const DocumentContent& c) { return MakeOfficeDocument(DocumentKind::Xlsx, c); }},
        {"pptx",
         [](const DocumentContent& c) { return MakeOfficeDocument(DocumentKind::Pptx, c); }},
        {"odt", [](const DocumentContent& c) { return MakeOfficeDocument(DocumentKind::Odt, c); }},
        {"ods", [](const DocumentContent& c) { return MakeOfficeDocument(DocumentKind::Ods, c); }},
        {"odp", [](const DocumentContent& c) { return MakeOfficeDocument(DocumentKind::Odp, c); }},
        {"rtf", MakeRtf},
    };
    return cases;
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The '&' in the text and in the mailto link checks that each maker escapes it and the reader
// turns it back. The order check needs the first page's text to come before the second's, and the
// links must equal exactly the one link, with no duplicates or extra entries.
TEST(DocumentReaderTest, EveryKindGivesItsTextTitleAndLinks) {
    DocumentContent content;
    content.pages = {"Orders: sales@example.com", "Press & media: press@example.org"};
    content.title = "Price list 2026";
    content.link = "mailto:office@example.net?subject=a&b";
    for (const KindCase& kind : EveryKind()) {
        const DocumentText read = ReadDocument(kind.make(content));
        EXPECT_TRUE(read.problem.empty()) << kind.name << ": " << read.problem;
        EXPECT_FALSE(read.truncated) << kind.name;
        EXPECT_TRUE(Contains(read.text, "Orders: sales@example.com"))
            << kind.name << ": " << read.text;
        EXPECT_TRUE(Contains(read.text, "Press & media: press@example.org"))
            << kind.name << ": " << read.text;
        EXPECT_LT(read.text.find("sales@"), read.text.find("press@")) << kind.name;
        EXPECT_EQ(read.title, "Price list 2026") << kind.name;
        EXPECT_EQ(read.links, std::vector<std::string>{content.link}) << kind.name;
    }
}

// A bare archive with [Content_Types].xml and word/document.xml is read as a DOCX. &amp;, &lt; and
// &gt; must be decoded, as must the decimal &#252; and the hex &#x40;; 252 comes out as the two
// UTF-8 bytes in the expected text. The paragraph ends in "\n".
TEST(DocumentReaderTest, PredefinedEntitiesAndCharacterReferencesAreRead) {
    const std::string document =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:r><w:t>a&amp;b &lt;m&#252;ller&#x40;example.de&gt;</w:t></w:r></w:p>"
        "</w:body></w:document>";
    const DocumentText read = ReadDocument(
        MakeZip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", document}}));
    EXPECT_EQ(read.text, "a&b <m\xC3\xBCller@example.de>\n");
}

// The default content's page must be read. The string "not body text" appears nowhere in that
// content, so finding it would mean text outside the body was read.
TEST(DocumentReaderTest, OpenDocumentTextOutsideTheBodyIsNotRead) {
    const DocumentText read = ReadDocument(MakeOfficeDocument(DocumentKind::Odt, {}));
    EXPECT_TRUE(Contains(read.text, "sales@example.com"));
    EXPECT_FALSE(Contains(read.text, "not body text"));
}

TEST(DocumentReaderTest, WorkbookGivesSharedAndInlineStrings) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string xlsx = MakeZip({
        {"[Content_Types].xml", "<Types/>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\"/>"},
        {"xl/sharedStrings.xml", "<sst xmlns=\"" + main +
                                     "\"><si><t>Name</t></si><si><r><t>billing@</t></r><r>"
                                     "<t>example.com</t></r></si></sst>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"" + main +
             "\"><sheetData><row><c t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><t>"
             "jobs@example.com</t></is></c><c><v>123</v></c></row></sheetData></worksheet>"},
    });
    const DocumentText read = ReadDocument(xlsx);
    EXPECT_TRUE(read.problem.empty()) << read.problem;
    // A shared string split into runs is one string.
    EXPECT_TRUE(Contains(read.text, "billing@example.com\n")) << read.text;
    EXPECT_TRUE(Contains(read.text, "jobs@example.com")) << read.text;
    EXPECT_FALSE(Contains(read.text, "123")) << read.text;
}

// The default page is erased, which leaves the eleven slides slide-1 to slide-11. The trailing dot
// keeps each marker unique, since "slide-1" would also match inside "slide-10".
TEST(DocumentReaderTest, SlidesAreReadInTheirNumberedOrder) {
    DocumentContent content;
    for (int i = 1; i <= 11; ++i)
        content.pages.push_back("slide-" + std::to_string(i) + ".");
    content.pages.erase(content.pages.begin());
    const DocumentText read = ReadDocument(MakeOfficeDocument(DocumentKind::Pptx, content));
    EXPECT_LT(read.text.find("slide-2."), read.text.find("slide-10.")) << read.text;
}

// Besides the exact message, an encrypted PDF yields neither text nor links.
TEST(DocumentReaderTest, EncryptedPdfIsNamedAndGivesNoText) {
    const DocumentText read = ReadDocument(MakePdf({}, {.encrypted = true}));
    EXPECT_EQ(read.problem, "encrypted PDF: a password is needed to open it");
    EXPECT_TRUE(read.text.empty());
    EXPECT_TRUE(read.links.empty());
}

// Cutting at half the size leaves the local entries and drops the central directory at the end. In
// the table, an empty problemStart accepts any problem that is one line long. The password case
// checks that the message names the part that failed.
TEST(DocumentReaderTest, BrokenDocumentsGiveOneLineOfReasonAndNoText) {
    const std::string pdf = MakePdf({});
    std::string docx = MakeOfficeDocument(DocumentKind::Docx, {});
    // The central directory at the end is what libzip reads first.
    std::string docxWithoutDirectory = docx.substr(0, docx.size() / 2);
    struct Case {
        const char* name;
        std::string bytes;
        std::string problemStart;
    };
    const Case cases[] = {
        {"pdf of nothing but its header", "%PDF-1.4\n%%EOF\n", "damaged PDF"},
        {"pdf of garbage", "%PDF-1.7\n" + std::string(3000, '\x9c'), "damaged PDF"},
        {"zip cut in half", docxWithoutDirectory, ""},
        {"docx whose document part needs a password",
         MakeZip({{"[Content_Types].xml", "<Types/>"},
                  {"word/document.xml", "<w:document/>", false, "secret"}}),
         "the part \"word/document.xml\" cannot be unpacked: "},
        {"plain text", "write to sales@example.com", "not a PDF, Office, OpenDocument or RTF"},
    };
    // Every broken input must give no text and a problem on a single line.
    for (const Case& each : cases) {
        const DocumentText read = ReadDocument(each.bytes);
        EXPECT_TRUE(read.text.empty()) << each.name << ": " << read.text;
        EXPECT_FALSE(read.problem.empty()) << each.name;
        EXPECT_EQ(read.problem.find('\n'), std::string::npos) << each.name;
        EXPECT_TRUE(read.problem.starts_with(each.problemStart))
            << each.name << ": " << read.problem;
    }
    // Told to be an archive kind, a cut archive says it is not one.
    EXPECT_TRUE(ReadDocument(DocumentKind::Docx, docxWithoutDirectory)
                    .problem.starts_with("not a ZIP archive: "));
}

// Every kind cut short at many points: whatever is read is UTF-8 and a problem is one line.
TEST(DocumentReaderTest, DocumentsCutShortAreReadWithoutFault) {
    // The first page holds a two-byte UTF-8 character, so some cuts fall inside it.
    DocumentContent content;
    content.pages = {"Ventes: caf\xC3\xA9@example.fr", "second page"};
    for (const KindCase& kind : EveryKind()) {
        const std::string whole = kind.make(content);
        // The step of 1 + length / 8 grows the cut by about an eighth each time (0 to 8 one by
        // one, then 10, 12, 14, 16, 19, 22, 25, …). This checks tens of cuts rather than every
        // byte. The whole document is never read here.
        for (std::size_t length = 0; length < whole.size(); length += 1 + length / 8) {
            const DocumentText read = ReadDocument(std::string_view(whole).substr(0, length));
            EXPECT_TRUE(IsValidUtf8(read.text)) << kind.name << " cut at " << length;
            EXPECT_TRUE(IsValidUtf8(read.title)) << kind.name << " cut at " << length;
            EXPECT_EQ(read.problem.find('\n'), std::string::npos)
                << kind.name << " cut at " << length;
        }
    }
}

TEST(DocumentReaderTest, MalformedPartKeepsTheTextBeforeTheFault) {
    const std::string docx = MakeZip({
        {"[Content_Types].xml", "<Types/>"},
        {"word/document.xml",
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
         "<w:body><w:p><w:r><w:t>info@example.com</w:t></w:r></w:p><w:p><w:r><w:t>lost"
         "</w:r></w:p></w:body></w:document>"},
    });
    const DocumentText read = ReadDocument(docx);
    EXPECT_TRUE(Contains(read.text, "info@example.com")) << read.text;
    EXPECT_TRUE(read.problem.starts_with("word/document.xml line 1: ")) << read.problem;
}

// A small archive whose document part unpacks to 16 MiB; reading stops at the cap.
TEST(DocumentReaderTest, ZipBombIsRefusedAtTheUnpackedCap) {
    // 16 MiB of spaces lies between the two addresses, so only the first one comes before a 1 MiB
    // cap.
    const std::string bomb =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:r><w:t>first@example.com</w:t></w:r></w:p><w:p><w:r><w:t>" +
        std::string(16 * kMiB, ' ') + "last@example.com</w:t></w:r></w:p></w:body></w:document>";
    const std::string docx =
        MakeZip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", bomb}});
    // The archive must stay small, under 64 KiB, for this to test unpacking and not input size.
    ASSERT_LT(docx.size(), 64 * 1024u);

    DocumentLimits limits;
    limits.maxUnpackedBytes = kMiB;
    const DocumentText read = ReadDocument(docx, limits);
    EXPECT_TRUE(read.truncated);
    // With a 1 MiB cap, reading stops partway: text before the cap is kept, the later address is
    // lost, and the text stays within the cap.
    EXPECT_EQ(read.problem, "the document unpacks to more than 1 MiB; reading stopped there");
    EXPECT_TRUE(Contains(read.text, "first@example.com"));
    EXPECT_FALSE(Contains(read.text, "last@example.com"));
    EXPECT_LE(read.text.size(), kMiB);
}

TEST(DocumentReaderTest, PartWithEntityDeclarationsIsNotRead) {
    // c expands to 8 copies of b, each 10 copies of a, each 10 characters, so 800 characters from
    // one reference. secret is an external entity; "root:" in the text would show that the file
    // was read.
    const std::string document =
        "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:r><w:t>[&c;][&secret;] x@example.com &amp; more</w:t></w:r></w:p>"
        "</w:body></w:document>";
    const DocumentText read = ReadDocument(
        MakeZip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", document}}));
    // The whole part is refused, so even the plain address after the entity references must be
    // absent.
    EXPECT_EQ(read.problem, "word/document.xml declares a DTD; it is not read");
    EXPECT_FALSE(Contains(read.text, "aaaa")) << read.text;
    EXPECT_FALSE(Contains(read.text, "root:")) << read.text;
    EXPECT_FALSE(Contains(read.text, "x@example.com")) << read.text;
}

TEST(DocumentReaderTest, PagesBeyondTheLimitAreNotRead) {
    DocumentContent content;
    content.pages = {"one@example.com", "two@example.com", "three@example.com"};
    DocumentLimits limits;
    limits.maxPages = 2;
    for (const KindCase& kind : EveryKind()) {
        const std::string_view name = kind.name;
        // Only the PDF and PPTX makers are checked; the other kinds are skipped here.
        if (name != "pdf" && name != "pptx") continue;
        // With three pages and a limit of 2, the first two are read, the third is not, and the
        // result is marked truncated.
        const DocumentText read = ReadDocument(kind.make(content), limits);
        EXPECT_TRUE(Contains(read.text, "two@example.com")) << kind.name;
        EXPECT_FALSE(Contains(read.text, "three@example.com")) << kind.name;
        EXPECT_TRUE(read.truncated) << kind.name;
        EXPECT_EQ(read.problem, "the document has more than 2 pages; the first 2 are read")
            << kind.name;
    }
}

TEST(DocumentReaderTest, ReadingStopsWhenTheTimeIsUp) {
    DocumentLimits limits;
    // A zero time limit has already run out when reading starts, so no kind gets as far as its
    // text. The message gives the limit in seconds and then a remainder that is not checked.
    limits.maxTime = std::chrono::milliseconds(0);
    for (const KindCase& kind : EveryKind()) {
        const DocumentText read = ReadDocument(kind.make({}), limits);
        EXPECT_TRUE(read.truncated) << kind.name;
        EXPECT_TRUE(read.problem.starts_with("reading took longer than 0 s; stopped after "))
            << kind.name << ": " << read.problem;
        EXPECT_FALSE(Contains(read.text, "sales@example.com")) << kind.name;
    }
}

TEST(DocumentReaderTest, PdfTextIsCutAtTheUnpackedCap) {
    DocumentLimits limits;
    limits.maxUnpackedBytes = 12;
    DocumentContent content;
    // The 12-byte cap can fall inside a two-byte character. The text must then stop before that
    // character and stay valid UTF-8.
    content.pages = {"caf\xC3\xA9 caf\xC3\xA9@example.fr"};
    const DocumentText read = ReadDocument(MakePdf(content), limits);
    EXPECT_TRUE(read.truncated);
    EXPECT_EQ(read.problem, "the document unpacks to more than 12 bytes; reading stopped there");
    EXPECT_LE(read.text.size(), 12u);
    EXPECT_TRUE(read.text.starts_with("caf")) << read.text;
    EXPECT_TRUE(IsValidUtf8(read.text)) << read.text;
}

TEST(DocumentReaderTest, InputOverTheByteCapIsRefusedUnread) {
    DocumentLimits limits;
    limits.maxInputBytes = 100;
    // The made PDF is larger than 100 bytes, so it is refused before any of it is read and no text
    // comes back.
    const DocumentText read = ReadDocument(MakePdf({}), limits);
    EXPECT_EQ(read.problem, "the document is larger than 100 bytes");
    EXPECT_TRUE(read.text.empty());
}

}  // namespace
}  // namespace tolvane
