/*
 * Checks FindPdfUriActions, which scans raw PDF bytes for /URI entries and collects their string
 * targets, within a ReadingBudget built from DocumentLimits. Inputs are fragments or small PDFs,
 * some with targets inside a deflated object stream. The scan reports overCap when unpacking would
 * pass the cap.
 */
#include "sources/documents/PdfUriActions.h"

#include <gtest/gtest.h>

#include "sources/documents/DocumentFixtures.h"

namespace tolvane {
namespace {

using testing::Deflated;

// Builds a fresh budget for each call from limits whose unpacked cap defaults to 1 << 20, which is
// 1 MiB.
PdfUriActions Find(std::string_view pdf, std::size_t maxUnpacked = 1 << 20) {
    DocumentLimits limits;
    limits.maxUnpackedBytes = maxUnpacked;
    ReadingBudget budget(limits);
    return FindPdfUriActions(pdf, budget);
}

// Wraps the objects as object 7 of type ObjStm holding one object. /First 4 matches the 4-byte
// offset table "5 0 " with which callers begin, so the object starts at byte 4. /Length is the
// deflated size.
std::string ObjectStream(std::string_view objects) {
    const std::string data = Deflated(objects);
    return "7 0 obj\n<< /Type /ObjStm /N 1 /First 4 /Filter /FlateDecode /Length " +
           std::to_string(data.size()) + " >>\nstream\r\n" + data + "\nendstream\nendobj\n";
}

TEST(PdfUriActionsTest, FindsTheTargetsOfUriActions) {
    struct Case {
        const char* name;
        std::string pdf;
        std::vector<std::string> targets;
    };
    // In the escapes case, \( and \) give parentheses, octal \134 is 92 and gives a backslash, and
    // a backslash before a line end is dropped, which gives "(x)\z". Balanced parentheses need no
    // escape, and spaces inside a hex string are ignored. A /URI followed by a dictionary, a
    // longer name such as /URIs, an unclosed string, and a deflated stream that is not an ObjStm
    // all give no target.
    const Case cases[] = {
        {"literal string", "<</S/URI/URI(https://a.example/x)>>", {"https://a.example/x"}},
        {"spaces and escapes",
         "<< /S /URI /URI (mailto:a@b.example?\\(x\\)\\134\\\nz) >>",
         {"mailto:a@b.example?(x)\\z"}},
        {"balanced parentheses", "/URI (http://a.example/(b))", {"http://a.example/(b)"}},
        {"hex string", "/URI <6d61696c746f3a 6140622e6578616d706c65>", {"mailto:a@b.example"}},
        {"in a compressed object stream",
         "%PDF-1.5\n" +
             ObjectStream("5 0 << /Type /Annot /A << /S /URI /URI (https://c.example/) >> >>"),
         {"https://c.example/"}},
        {"the catalog's base address is none", "/URI << /Base (http://base.example/) >>", {}},
        {"another name", "/URIs (http://no.example/)", {}},
        {"unclosed string", "/URI (http://no.example/", {}},
        {"a compressed stream that is no object stream",
         "1 0 obj\n<< /Filter /FlateDecode >>\nstream\n" + Deflated("/URI (http://no.example/)") +
             "\nendstream",
         {}},
    };
    for (const Case& each : cases) {
        const PdfUriActions found = Find(each.pdf);
        EXPECT_EQ(found.targets, each.targets) << each.name;
        EXPECT_FALSE(found.overCap) << each.name;
    }
}

TEST(PdfUriActionsTest, ObjectStreamPastTheCapIsNotUnpackedFurther) {
    // 4 << 20 spaces is 4 MiB before the target. It deflates to under 16 KiB but unpacks past the
    // 1 MiB cap, so the scan stops without reaching the target and reports overCap.
    const std::string pdf = ObjectStream(std::string(4 << 20, ' ') + "/URI (https://far.example/)");
    ASSERT_LT(pdf.size(), 16 * 1024u);
    const PdfUriActions found = Find(pdf, 1 << 20);
    EXPECT_TRUE(found.overCap);
    EXPECT_TRUE(found.targets.empty());
}

}  // namespace
}  // namespace tolvane
