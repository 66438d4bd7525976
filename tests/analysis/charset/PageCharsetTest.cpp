/*
 * Tests the page-charset pipeline: label lookup, the charset parameter of a Content-Type header,
 * encoding detection and decoding to UTF-8. Detection is checked in priority order: header label,
 * byte-order mark, a meta element within the first 1024 bytes, valid UTF-8, then windows-1252.
 * Decoding is checked for replacement characters, UTF-16 surrogates, borrowing of the caller's
 * buffer and very long inputs. Results are compared through EncodingName so failures print
 * readable names.
 */
#include "analysis/charset/PageCharset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "analysis/charset/CharsetDecoding.h"
#include "analysis/charset/EncodingLabels.h"
#include "analysis/charset/MetaCharsetPrescan.h"

namespace tolvane {
namespace {

using namespace std::string_literals;

// An empty optional prints as "(none)", so an unknown label compares and reports like any named
// encoding.
std::string NameOf(std::optional<Encoding> encoding) {
    return encoding ? std::string(EncodingName(*encoding)) : "(none)";
}

TEST(CharsetLabels, MapsTrimmedCaseInsensitiveLabels) {
    struct Row {
        const char* label;
        std::optional<Encoding> expected;
    };
    // Labels are trimmed of ASCII whitespace (space, tab, LF, FF, CR) and matched ignoring case.
    // Many aliases fold into one encoding: latin1, us-ascii and iso-8859-1 all give windows-1252,
    // iso-8859-9 gives windows-1254, and hz-gb-2312 gives the replacement encoding. Extra
    // characters, inner spaces, a leading vertical tab or excess length give nothing.
    const Row rows[] = {
        {"latin1", Encoding::Windows1252},
        {"ISO-8859-1", Encoding::Windows1252},
        {"us-ascii", Encoding::Windows1252},
        {"ascii", Encoding::Windows1252},
        {"iso_8859-1", Encoding::Windows1252},
        {"cp1252", Encoding::Windows1252},
        {"Windows-1252", Encoding::Windows1252},
        {"utf8", Encoding::Utf8},
        {"unicode-1-1-utf-8", Encoding::Utf8},
        {" \t\n\f\rUTF-8\r\n", Encoding::Utf8},
        {"utf-16", Encoding::Utf16Le},
        {"utf-16be", Encoding::Utf16Be},
        {"x-user-defined", Encoding::XUserDefined},
        {"sjis", Encoding::ShiftJis},
        {"gb2312", Encoding::Gbk},
        {"gb18030", Encoding::Gb18030},
        {"big5-hkscs", Encoding::Big5},
        {"ks_c_5601-1987", Encoding::EucKr},
        {"koi8-ru", Encoding::Koi8U},
        {"iso-8859-9", Encoding::Windows1254},
        {"tis-620", Encoding::Windows874},
        {"x-mac-ukrainian", Encoding::XMacCyrillic},
        {"hz-gb-2312", Encoding::Replacement},
        {"", std::nullopt},
        {"utf-8x", std::nullopt},
        {"utf 8", std::nullopt},
        {"\vutf-8", std::nullopt},  // vertical tab is not ASCII whitespace
        {"iso-8859-1:1987-and-much-longer-than-any-label", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NameOf(EncodingForLabel(row.label)), NameOf(row.expected))
            << "label '" << row.label << "'";
    }
}

TEST(CharsetLabels, EveryCanonicalNameIsALabelOfItsEncoding) {
    // Casting every index below kEncodingCount assumes the Encoding values run densely from zero.
    // Each canonical name must itself be an accepted label of its own encoding.
    for (std::size_t i = 0; i < kEncodingCount; ++i) {
        const auto encoding = static_cast<Encoding>(i);
        EXPECT_EQ(NameOf(EncodingForLabel(EncodingName(encoding))), EncodingName(encoding));
    }
}

TEST(CharsetContentType, ReadsTheFirstCharsetParameter) {
    struct Row {
        const char* header;
        const char* expected;
    };
    // The first charset parameter with a non-empty value wins. Its name is case-insensitive but
    // must be followed directly by "=", so "charset =" does not count. Surrounding quotes are
    // stripped even when the closing one is missing, and a semicolon inside another parameter's
    // quoted value does not start a new parameter.
    const Row rows[] = {
        {"text/html; charset=utf-8", "utf-8"},
        {"text/html;charset=\"KOI8-R\"", "KOI8-R"},
        {"text/html; CharSet=Shift_JIS ; level=1", "Shift_JIS"},
        {"text/html; title=\"a;charset=x\"; charset=latin1", "latin1"},
        {"text/html; charset=; charset=latin1", "latin1"},
        {"text/html; charset=\"utf-8", "utf-8"},
        {"text/html; charset=gbk; charset=utf-8", "gbk"},
        {"text/html", ""},
        {"", ""},
        {"text/html; xcharset=utf-8", ""},
        {"text/html; charset =utf-8", ""},
        {"text/html; charset", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ContentTypeCharset(row.header), row.expected) << "header '" << row.header << "'";
    }
}

TEST(CharsetDetection, HeaderThenBomThenMetaThenValidUtf8ThenWindows1252) {
    // The tag is 21 bytes long, so 1003 spaces of padding end it exactly at byte 1024, while 1004
    // push its closing ">" past the scan limit.
    const std::string koi8Meta = "<meta charset=koi8-r>";
    struct Row {
        const char* name;
        std::string contentType;
        std::string body;
        Encoding expected;
    };
    // A known header label wins over everything, and an unknown one falls through to the BOM. A
    // BOM beats any meta element. The meta scan tokenizes like HTML: comments, processing
    // instructions and other tags' attributes hide their contents, and "<!-->" closes a comment at
    // once. A content attribute counts only alongside http-equiv content-type. The charset
    // attribute beats content and blocks it even when its own label is unknown, and the first of a
    // repeated attribute is kept.
    const Row rows[] = {
        {"header beats BOM and meta", "text/html; charset=windows-1251", "\xEF\xBB\xBF" + koi8Meta,
         Encoding::Windows1251},
        {"header UTF-16 is honoured", "text/html; charset=utf-16", koi8Meta, Encoding::Utf16Le},
        {"unknown header label falls through to the BOM", "text/html; charset=klingon",
         "\xFF\xFE<\0m\0"s, Encoding::Utf16Le},
        {"UTF-8 BOM beats meta", "text/html", "\xEF\xBB\xBF" + koi8Meta, Encoding::Utf8},
        {"UTF-16BE BOM beats meta", "", "\xFE\xFF" + koi8Meta, Encoding::Utf16Be},
        {"meta charset unquoted", "", "<html><head>" + koi8Meta, Encoding::Koi8R},
        {"meta charset double-quoted", "", "<meta charset=\"iso-8859-2\">", Encoding::Iso8859_2},
        {"meta charset single-quoted with spaces", "", "<meta charset = ' iso-8859-2 ' >",
         Encoding::Iso8859_2},
        {"meta in upper case", "", "<META CHARSET=KOI8-R>", Encoding::Koi8R},
        {"meta after a slash", "", "<meta/charset=koi8-r>", Encoding::Koi8R},
        {"http-equiv then content", "",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">",
         Encoding::Koi8R},
        {"content then http-equiv, unquoted", "",
         "<META CONTENT='text/html;charset=KOI8-R' HTTP-EQUIV=content-type>", Encoding::Koi8R},
        {"quoted label inside content", "",
         "<meta http-equiv=content-type content=\"text/html; charset='koi8-r'\">", Encoding::Koi8R},
        {"content without http-equiv does not count", "",
         "<meta content=\"text/html; charset=koi8-r\">", Encoding::Utf8},
        {"http-equiv of another kind does not count", "",
         "<meta http-equiv=refresh content=\"charset=koi8-r\">", Encoding::Utf8},
        {"charset attribute overrides content", "",
         "<meta http-equiv=content-type content=\"charset=koi8-r\" charset=iso-8859-2>",
         Encoding::Iso8859_2},
        {"charset attribute first, later content ignored", "",
         "<meta charset=iso-8859-2 http-equiv=content-type content=\"charset=koi8-r\">",
         Encoding::Iso8859_2},
        {"unknown charset attribute still blocks content", "",
         "<meta charset=klingon http-equiv=content-type content=\"charset=koi8-r\">",
         Encoding::Utf8},
        {"repeated attribute keeps the first", "", "<meta charset=koi8-r charset=iso-8859-2>",
         Encoding::Koi8R},
        {"unknown meta label, later meta counts", "",
         "<meta charset=klingon><meta charset=iso-8859-2>", Encoding::Iso8859_2},
        {"meta after a comment", "", "<!-- <meta charset=koi8-r> --><meta charset=iso-8859-2>",
         Encoding::Iso8859_2},
        {"meta only in a comment", "", "<!-- " + koi8Meta + " -->", Encoding::Utf8},
        {"<!--> closes the comment at once", "", "<!-->" + koi8Meta, Encoding::Koi8R},
        {"meta inside another tag's attribute", "", "<div title=\"" + koi8Meta + "\">",
         Encoding::Utf8},
        {"meta inside an end tag's attribute", "", "</p title='" + koi8Meta + "'>", Encoding::Utf8},
        {"processing instruction skipped", "", "<?xml encoding=\"<meta charset=koi8-r>\"?>",
         Encoding::Utf8},
        {"unclosed comment hides the rest", "", "<!-- " + koi8Meta, Encoding::Utf8},
        {"meta declaring UTF-16 means UTF-8", "", "<meta charset=utf-16le>caf\xE9", Encoding::Utf8},
        {"meta declaring x-user-defined means windows-1252", "", "<meta charset=x-user-defined>",
         Encoding::Windows1252},
        {"meta ending at byte 1024 counts", "", std::string(1003, ' ') + koi8Meta, Encoding::Koi8R},
        {"meta cut by the 1024-byte limit does not count", "", std::string(1004, ' ') + koi8Meta,
         Encoding::Utf8},
        {"meta after 1024 bytes does not count", "", std::string(2000, 'x') + koi8Meta,
         Encoding::Utf8},
        {"valid UTF-8 without declaration", "text/html", "caf\xC3\xA9 \xE2\x82\xAC",
         Encoding::Utf8},
        {"empty body", "", "", Encoding::Utf8},
        {"invalid UTF-8 without declaration", "text/html", "caf\xE9", Encoding::Windows1252},
        {"unknown labels everywhere", "text/html; charset=klingon", "<meta charset=vulcan>caf\xE9",
         Encoding::Windows1252},
    };
    // Meta declarations of UTF-16 are taken as UTF-8 and x-user-defined as windows-1252. With no
    // usable declaration, valid UTF-8 (including an empty body) stays UTF-8 and anything else
    // falls back to windows-1252.
    for (const Row& row : rows) {
        EXPECT_EQ(EncodingName(DetectPageEncoding(row.body, row.contentType)),
                  EncodingName(row.expected))
            << row.name;
    }
}

TEST(CharsetMetaContent, FindsTheCharsetAfterAnEqualsSign) {
    struct Row {
        const char* content;
        std::optional<Encoding> expected;
    };
    // A "charset" not followed by "=" (spaces allowed) is skipped and the search continues, and
    // the value ends at ";". Unlike the header parser, an unclosed quote or an empty value yields
    // no encoding.
    const Row rows[] = {
        {"text/html; charset=koi8-r", Encoding::Koi8R},
        {"charset;CHARSET = \"koi8-r\"", Encoding::Koi8R},
        {"charset=koi8-r;x=y", Encoding::Koi8R},
        {"text/html; charset=\"koi8-r", std::nullopt},
        {"text/html; charset=", std::nullopt},
        {"text/html; charset", std::nullopt},
        {"text/html", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NameOf(CharsetFromMetaContent(row.content)), NameOf(row.expected)) << row.content;
    }
}

TEST(CharsetDecoding, ProducesUtf8TextAndTheEncodingUsed) {
    struct Row {
        const char* name;
        std::string contentType;
        std::string body;
        std::string expectedText;
        Encoding expectedEncoding;
    };
    // A BOM is removed only when it belongs to the chosen encoding; under latin1 its three bytes
    // decode as three characters. Windows-1252 leaves undefined bytes such as 0x81 as the C1
    // control of the same value. Each UTF-16 error (lone surrogate, lead at the end, odd trailing
    // byte) becomes one U+FFFD. A multibyte lead with no valid trail becomes U+FFFD but keeps a
    // following ASCII byte. x-user-defined maps 0x80 to U+F780 and 0xFF to U+F7FF. The replacement
    // encoding turns the whole body into a single U+FFFD.
    const Row rows[] = {
        {"valid UTF-8 passes through", "", "caf\xC3\xA9", "café", Encoding::Utf8},
        {"UTF-8 BOM removed", "", "\xEF\xBB\xBFhi", "hi", Encoding::Utf8},
        {"windows-1252 fallback", "", "caf\xE9 \x80 \x81 \x8D \x9F \xFF",
         "café € \u0081 \u008D Ÿ ÿ", Encoding::Windows1252},
        {"declared latin1 is windows-1252", "text/html; charset=ISO-8859-1", "\x93quoted\x94",
         "“quoted”", Encoding::Windows1252},
        {"a UTF-8 BOM read as windows-1252 stays text", "text/html; charset=latin1",
         "\xEF\xBB\xBFx", "ï»¿x", Encoding::Windows1252},
        {"UTF-16LE BOM", "", "\xFF\xFEh\0\x1F\x04"s, "hП", Encoding::Utf16Le},
        {"UTF-16BE BOM", "", "\xFE\xFF\0h\x04\x1F"s, "hП", Encoding::Utf16Be},
        {"UTF-16 surrogate pair", "", "\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80",
         Encoding::Utf16Le},
        {"UTF-16 lone lead surrogate", "",
         "\xFF\xFE\x3D\xD8"
         "a\0"s,
         "\uFFFDa", Encoding::Utf16Le},
        {"UTF-16 lone trail surrogate", "", "\xFE\xFF\xDC\x00\0a"s, "\uFFFDa", Encoding::Utf16Be},
        {"UTF-16 lead surrogate at the end", "",
         "\xFF\xFE"
         "a\0\x3D\xD8"s,
         "a\uFFFD", Encoding::Utf16Le},
        {"UTF-16 odd byte at the end", "",
         "\xFF\xFE"
         "a\0b"s,
         "a\uFFFD", Encoding::Utf16Le},
        {"koi8-r from the header", "text/html; charset=koi8-r", "\xF0\xD2\xC9\xD7\xC5\xD4",
         "Привет", Encoding::Koi8R},
        {"shift_jis from a meta element", "", "<meta charset=shift_jis>\x93\xFA\x96\x7B",
         "<meta charset=shift_jis>日本", Encoding::ShiftJis},
        {"gb2312 decoded as gb18030", "text/html; charset=gb2312", "\xC4\xE3\xBA\xC3", "你好",
         Encoding::Gbk},
        {"big5", "text/html; charset=big5", "\xA4\xA4\xA4\xE5", "中文", Encoding::Big5},
        {"euc-kr", "text/html; charset=euc-kr", "\xC7\xD1", "한", Encoding::EucKr},
        {"euc-jp", "text/html; charset=euc-jp", "\xC6\xFC\xCB\xDC", "日本", Encoding::EucJp},
        {"iso-2022-jp", "text/html; charset=iso-2022-jp", "a\x1B$B\x46\x7C\x4B\x5C\x1B(Bb",
         "a日本b", Encoding::Iso2022Jp},
        {"gb18030 BOM removed", "text/html; charset=gb18030", "\x84\x31\x95\x33x", "x",
         Encoding::Gb18030},
        {"shift_jis lead byte at the end", "text/html; charset=shift_jis", "ab\x93", "ab\uFFFD",
         Encoding::ShiftJis},
        {"shift_jis lead byte before ASCII keeps the ASCII", "text/html; charset=shift_jis",
         "\x81 x", "\uFFFD x", Encoding::ShiftJis},
        {"windows-1253 undefined byte", "text/html; charset=windows-1253", "\xE1\xAA\xE2",
         "α\uFFFDβ", Encoding::Windows1253},
        {"windows-1250 undefined 0x81 is a control", "text/html; charset=windows-1250", "\x81\x8A",
         "\u0081Š", Encoding::Windows1250},
        {"x-user-defined", "text/html; charset=x-user-defined", "a\x80\xFF", "a\uF780\uF7FF",
         Encoding::XUserDefined},
        {"replacement encoding hides the text", "text/html; charset=iso-2022-kr",
         "user@example.com", "\uFFFD", Encoding::Replacement},
        {"invalid UTF-8 declared as UTF-8", "text/html; charset=utf-8", "caf\xE9!", "caf\uFFFD!",
         Encoding::Utf8},
    };
    for (const Row& row : rows) {
        // Text and encoding are both checked, so correct text produced by the wrong decoder still
        // fails.
        const DecodedPage page = DecodePage(row.body, row.contentType);
        EXPECT_EQ(page.Text(), row.expectedText) << row.name;
        EXPECT_EQ(EncodingName(page.UsedEncoding()), EncodingName(row.expectedEncoding))
            << row.name;
    }
}

TEST(CharsetDecoding, InvalidUtf8BecomesOneReplacementPerBrokenSequence) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    // Each maximal valid prefix of a broken sequence becomes one U+FFFD, so a truncated four-byte
    // sequence gives a single replacement. Bytes that cannot start or continue a valid sequence
    // each get their own: overlong forms, encoded surrogates and values above U+10FFFF. For
    // example, E0 80 AF gives three replacements, because 80 is not a legal second byte after E0.
    const Row rows[] = {
        {"lone continuation bytes",
         "a\x80\xBF"
         "b",
         "a\uFFFD\uFFFDb"},
        {"truncated four-byte sequence",
         "a\xF0\x9F\x98"
         "b",
         "a\uFFFDb"},
        {"truncated three-byte sequence at the end", "a\xE2\x82", "a\uFFFD"},
        {"overlong two-byte form", "\xC0\xAF", "\uFFFD\uFFFD"},
        {"overlong three-byte form", "\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead bytes", "\xF5\xFF", "\uFFFD\uFFFD"},
        {"lead byte followed by ASCII", "\xC3(\xC3\xA9", "\uFFFD(é"},
        {"valid text between errors", "\xFF\xE4\xBD\xA0\xFF", "\uFFFD你\uFFFD"},
        {"largest code point stays", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    };
    for (const Row& row : rows) {
        // The three UTF-8 entry points must agree. IsValidUtf8 is true exactly when nothing needs
        // replacing, and DecodeBytes and AppendValidUtf8 produce the same repaired text, the
        // latter after what the string already held.
        EXPECT_EQ(IsValidUtf8(row.bytes), row.bytes == row.expected) << row.name;
        EXPECT_EQ(DecodeBytes(row.bytes, Encoding::Utf8).Text(), row.expected) << row.name;
        std::string appended = "kept ";
        AppendValidUtf8(row.bytes, appended);
        EXPECT_EQ(appended, "kept " + row.expected) << row.name;
    }
    // Appended bytes need not begin a text, so a byte-order mark stays.
    std::string appended;
    AppendValidUtf8("\xEF\xBB\xBFx\xFF", appended);
    EXPECT_EQ(appended, "\xEF\xBB\xBFx\uFFFD");
}

TEST(CharsetDecoding, ValidUtf8AndAsciiAreBorrowedNotCopied) {
    // Valid UTF-8, and pure ASCII under an ASCII-compatible legacy encoding such as KOI8-R, come
    // back as a view into the caller's buffer. For UTF-8 the view starts past the three-byte BOM,
    // hence the +3. Since only a view is kept, the input must outlive the DecodedPage; converted
    // text is owned.
    const std::string utf8 = "\xEF\xBB\xBF<p>caf\xC3\xA9</p>";
    const DecodedPage fromUtf8 = DecodePage(utf8, "");
    EXPECT_TRUE(fromUtf8.BorrowsInput());
    EXPECT_EQ(fromUtf8.Text().data(), utf8.data() + 3);

    const std::string ascii = "<p>user@example.com</p>";
    const DecodedPage fromKoi8 = DecodePage(ascii, "text/html; charset=koi8-r");
    EXPECT_TRUE(fromKoi8.BorrowsInput());
    EXPECT_EQ(fromKoi8.Text().data(), ascii.data());
    EXPECT_EQ(EncodingName(fromKoi8.UsedEncoding()), "KOI8-R");

    const DecodedPage converted = DecodePage("caf\xE9", "");
    EXPECT_FALSE(converted.BorrowsInput());
    // TakeText is called on a temporary copy, because converted is const.
    EXPECT_EQ(DecodedPage(converted).TakeText(), "café");
}

TEST(CharsetDecoding, EveryEncodingHasADecoder) {
    // A non-ASCII byte keeps the ASCII shortcut from hiding a missing converter.
    const std::string bytes =
        "a\xA4"
        "b";
    for (std::size_t i = 0; i < kEncodingCount; ++i) {
        const auto encoding = static_cast<Encoding>(i);
        // Only the validity of the output is checked, so one byte string serves every encoding,
        // and UsedEncoding must echo the requested one so no decoder silently falls back.
        const DecodedPage page = DecodeBytes(bytes, encoding);
        EXPECT_EQ(EncodingName(page.UsedEncoding()), EncodingName(encoding));
        EXPECT_TRUE(IsValidUtf8(page.Text())) << EncodingName(encoding);
    }
}

TEST(CharsetDecoding, LongInputsConvertCompletely) {
    // Thai letters triple in size, well past the converter's first output buffer.
    const std::size_t count = 300'000;
    // In windows-874 each 0xA1 decodes to a three-byte UTF-8 letter, so 300,000 input bytes must
    // produce 900,000 output bytes.
    const std::string thai(count, '\xA1');
    std::string expectedThai;
    for (std::size_t i = 0; i < count; ++i)
        expectedThai += "ก";
    EXPECT_EQ(DecodeBytes(thai, Encoding::Windows874).Text(), expectedThai);

    std::string mixed;
    std::string expectedMixed;
    for (std::size_t i = 0; i < count; ++i) {
        // Every seventh piece is a lone 0xE9, which makes the body invalid UTF-8 and forces the
        // windows-1252 fallback. Each of those bytes grows to the two-byte "é".
        mixed += i % 7 == 0 ? "\xE9" : "abcdefghij";
        expectedMixed += i % 7 == 0 ? "é" : "abcdefghij";
    }
    EXPECT_EQ(DecodePage(mixed, "").Text(), expectedMixed);
}

}  // namespace
}  // namespace tolvane
