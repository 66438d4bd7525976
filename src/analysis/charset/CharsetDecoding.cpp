/*
 * Turns page bytes in a given encoding into UTF-8 text, and checks or repairs byte strings that
 * should already be UTF-8. DecodeBytes picks the path: UTF-8 and UTF-16 are decoded here, and
 * all-ASCII input is handed back borrowed without a copy. Windows-1252 and x-user-defined use
 * built-in tables, and every other encoding goes through glibc's iconv, falling back to
 * windows-1252 when no converter opens. Each path swaps undecodable input for U+FFFD and carries
 * on, and the result is a DecodedPage that either points into the caller's bytes or owns a new
 * string.
 */
#include "analysis/charset/CharsetDecoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "analysis/Ascii.h"

namespace tolvane {

// Private, so a page is made only through Borrowing or Owning; only one of `borrowed` and `owned`
// is ever used, as `borrows` selects.
DecodedPage::DecodedPage(Encoding encoding, bool borrows, std::string_view borrowed,
                         std::string owned)
    : encoding_(encoding), borrows_(borrows), borrowed_(borrowed), owned_(std::move(owned)) {
}

// The view is stored as given, so the bytes behind `text` must outlive the page and every view
// taken from Text().
DecodedPage DecodedPage::Borrowing(Encoding encoding, std::string_view text) {
    return DecodedPage(encoding, true, text, {});
}

DecodedPage DecodedPage::Owning(Encoding encoding, std::string text) {
    return DecodedPage(encoding, false, {}, std::move(text));
}

// Callable only on an rvalue: it may move `owned_` out and leave the page empty; a borrowed view
// is copied, since the input is not the page's to hand over.
std::string DecodedPage::TakeText() && {
    return borrows_ ? std::string(borrowed_) : std::move(owned_);
}

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Writes the one- to four-byte UTF-8 form of a code point; callers pass non-surrogate values up to
// U+10FFFF. Example: U+00E9 is below 0x800, so it becomes 0xC0|(0xE9>>6)=0xC3, then
// 0x80|(0xE9&0x3F)=0xA9.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Length of the leading run of ASCII bytes, tested eight at a step: ASCII is the bulk of most
// pages and reads the same in UTF-8 and in every ASCII-compatible encoding.
std::size_t AsciiPrefix(std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        // memcpy reads eight bytes with no alignment rule and no aliasing trouble, unlike casting
        // the pointer.
        std::memcpy(&word, bytes.data() + i, sizeof word);
        // Any byte with its top bit set ends the word pass; the byte loop below then finds the
        // exact spot in that word and also covers a tail shorter than eight bytes.
        if (word & 0x8080808080808080ULL) break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

// `length` is how many bytes the caller should step over; `wellFormed` tells whether they decode
// to a character or to one U+FFFD.
struct Utf8Sequence {
    std::size_t length;
    bool wellFormed;
};

// The sequence at `pos`: its length when well formed; else the length of its longest start that
// some well-formed sequence shares (at least one byte), which decodes to a single U+FFFD.
Utf8Sequence ReadUtf8Sequence(std::string_view bytes, std::size_t pos) {
    // Needs `pos` < bytes.size(); the caller checks this.
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead < 0x80) return {1, true};
    std::size_t needed = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    // Leads 0xC0 and 0xC1 could only begin overlong forms and 0xF5 and up only values past
    // U+10FFFF, so they fall through to the one-byte error below, as bare continuation bytes 0x80
    // to 0xBF do.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        if (lead == 0xE0) lower = 0xA0;  // overlong
        if (lead == 0xED) upper = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        if (lead == 0xF0) lower = 0x90;  // overlong
        if (lead == 0xF4) upper = 0x8F;  // past U+10FFFF
    } else {
        return {1, false};
    }
    // Only the first continuation byte has the narrowed range set above; the reset at the loop's
    // end gives the others the plain 0x80 to 0xBF.
    for (std::size_t k = 1; k <= needed; ++k) {
        // A sequence cut off by the end counts the k bytes already seen as one error: E2 82 at the
        // end of the input gives {2, false}.
        if (pos + k >= bytes.size()) return {k, false};
        const auto next = static_cast<unsigned char>(bytes[pos + k]);
        // E0 80 gives {1, false}: 0x80 is below 0xA0, so only the lead is consumed and the 0x80
        // later counts as an error of its own.
        if (next < lower || next > upper) return {k, false};
        lower = 0x80;
        upper = 0xBF;
    }
    return {needed + 1, true};
}

// Alternates the fast ASCII scan with one multibyte sequence at a time; returns the offset of the
// first ill-formed sequence, or the size when there is none.
std::size_t ValidUtf8Prefix(std::string_view bytes) {
    std::size_t pos = 0;
    for (;;) {
        pos += AsciiPrefix(bytes.substr(pos));
        if (pos >= bytes.size()) return bytes.size();
        const Utf8Sequence sequence = ReadUtf8Sequence(bytes, pos);
        if (!sequence.wellFormed) return pos;
        pos += sequence.length;
    }
}

// The bytes from `pos` on, the first of them starting an ill-formed sequence, appended with one
// U+FFFD per ill-formed sequence.
void AppendReplacingFrom(std::string_view bytes, std::size_t pos, std::string& out) {
    while (pos < bytes.size()) {
        out += kReplacementCharacter;
        // Steps over exactly the bytes ReadUtf8Sequence counts as that one error, so each
        // ill-formed sequence yields one U+FFFD.
        pos += ReadUtf8Sequence(bytes, pos).length;
        // The well-formed run up to the next error is copied in one append rather than byte by
        // byte.
        const std::size_t valid = ValidUtf8Prefix(bytes.substr(pos));
        out.append(bytes.substr(pos, valid));
        pos += valid;
    }
}

DecodedPage DecodeUtf8(std::string_view bytes) {
    // The mark is dropped before the check, so a borrowed page starts just after it.
    if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    const std::size_t pos = ValidUtf8Prefix(bytes);
    // Fully valid input is returned as a view, without a copy.
    if (pos == bytes.size()) return DecodedPage::Borrowing(Encoding::Utf8, bytes);
    std::string out;
    // The 16 spare bytes cover a few replacements, each three bytes where the input may have had
    // one.
    out.reserve(bytes.size() + 16);
    out.append(bytes.substr(0, pos));
    AppendReplacingFrom(bytes, pos, out);
    return DecodedPage::Owning(Encoding::Utf8, std::move(out));
}

DecodedPage DecodeUtf16(std::string_view bytes, Encoding encoding) {
    const bool bigEndian = encoding == Encoding::Utf16Be;
    // Only the mark of the byte order asked for is dropped; the other order's mark decodes as an
    // ordinary unit.
    if (bytes.starts_with(bigEndian ? "\xFE\xFF" : "\xFF\xFE")) bytes.remove_prefix(2);
    std::string out;
    // A unit of two bytes becomes at most three in UTF-8, and a surrogate pair of four bytes
    // becomes four, so one and a half times the input is enough.
    out.reserve(bytes.size() + bytes.size() / 2);
    char32_t leadSurrogate = 0;
    std::size_t pos = 0;
    for (; pos + 1 < bytes.size(); pos += 2) {
        const auto first = static_cast<unsigned char>(bytes[pos]);
        const auto second = static_cast<unsigned char>(bytes[pos + 1]);
        // Example: bytes D8 3D in big-endian give the unit 0xD83D.
        const char32_t unit = bigEndian ? (first << 8 | second) : (second << 8 | first);
        const bool isLead = unit >= 0xD800 && unit <= 0xDBFF;
        const bool isTrail = unit >= 0xDC00 && unit <= 0xDFFF;
        // A stored lead is never 0, since leads start at 0xD800, so zero serves as "no lead
        // pending".
        if (leadSurrogate != 0) {
            if (isTrail) {
                // Example: 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                AppendUtf8(out, 0x10000 + ((leadSurrogate - 0xD800) << 10) + (unit - 0xDC00));
                leadSurrogate = 0;
                continue;
            }
            // An unpaired lead becomes U+FFFD, and the current unit is then judged afresh below,
            // so the character after a lone lead is kept.
            out += kReplacementCharacter;
            leadSurrogate = 0;
        }
        if (isLead) {
            leadSurrogate = unit;
        } else if (isTrail) {
            // A trail with no lead before it is an error on its own.
            out += kReplacementCharacter;
        } else {
            AppendUtf8(out, unit);
        }
    }
    // A lead surrogate or an odd byte left at the end is one error together.
    if (leadSurrogate != 0 || pos < bytes.size()) out += kReplacementCharacter;
    return DecodedPage::Owning(encoding, std::move(out));
}

// Three bytes hold any code point below U+10000, the only ones the single-byte tables produce.
struct Utf8Char {
    std::array<char, 3> bytes;
    std::uint8_t length;
};

// constexpr so that the windows-1252 table is built at compile time.
constexpr Utf8Char EncodeBmpChar(char16_t codePoint) {
    if (codePoint < 0x80) return {{static_cast<char>(codePoint), 0, 0}, 1};
    if (codePoint < 0x800) {
        return {{static_cast<char>(0xC0 | (codePoint >> 6)),
                 static_cast<char>(0x80 | (codePoint & 0x3F)), 0},
                2};
    }
    return {{static_cast<char>(0xE0 | (codePoint >> 12)),
             static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
             static_cast<char>(0x80 | (codePoint & 0x3F))},
            3};
}

// Bytes 0x80 to 0x9F of windows-1252; the other bytes are the code points of the same value.
// The five bytes Microsoft leaves undefined map to the C1 controls, as browsers decode them.
constexpr std::array<char16_t, 32> kWindows1252HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// One entry per byte value: 0x80 to 0x9F come from the table above, every other byte is the code
// point of its own value, so 0xE9 becomes C3 A9.
constexpr std::array<Utf8Char, 256> MakeWindows1252Table() {
    std::array<Utf8Char, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        const bool high = byte >= 0x80 && byte < 0xA0;
        table[byte] = EncodeBmpChar(high ? kWindows1252HighControls[byte - 0x80]
                                         : static_cast<char16_t>(byte));
    }
    return table;
}

constexpr std::array<Utf8Char, 256> kWindows1252 = MakeWindows1252Table();

// ASCII runs are copied in bulk; each other byte costs one lookup that appends two or three bytes.
std::string DecodeWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t ascii = AsciiPrefix(bytes.substr(pos));
        out.append(bytes.substr(pos, ascii));
        pos += ascii;
        if (pos >= bytes.size()) break;
        // `pos++` consumes the byte just decoded.
        const Utf8Char& decoded = kWindows1252[static_cast<unsigned char>(bytes[pos++])];
        out.append(decoded.bytes.data(), decoded.length);
    }
    return out;
}

// Bytes 0x80 to 0xFF go to the private-use code points U+F780 to U+F7FF.
std::string DecodeXUserDefined(std::string_view bytes) {
    std::string out;
    // Every byte becomes at most three UTF-8 bytes, so three times the input never needs a
    // regrowth.
    out.reserve(bytes.size() * 3);
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // Example: 0x80 becomes U+F780 and 0xFF becomes U+F7FF, both three bytes long.
        AppendUtf8(out, value < 0x80 ? value : 0xF780 + (value - 0x80));
    }
    return out;
}

// glibc's converter for each encoding left to iconv, the closest to the standard's tables (its
// Shift_JIS is code page 932, its EUC-KR code page 949, its GBK decodes as gb18030).
const char* IconvName(Encoding encoding) {
    // Encodings decoded in this file return null; ISO-8859-8-I shares the ISO-8859-8 converter,
    // and GBK shares gb18030's.
    switch (encoding) {
        case Encoding::Ibm866:
            return "IBM866";
        case Encoding::Iso8859_2:
            return "ISO-8859-2";
        case Encoding::Iso8859_3:
            return "ISO-8859-3";
        case Encoding::Iso8859_4:
            return "ISO-8859-4";
        case Encoding::Iso8859_5:
            return "ISO-8859-5";
        case Encoding::Iso8859_6:
            return "ISO-8859-6";
        case Encoding::Iso8859_7:
            return "ISO-8859-7";
        case Encoding::Iso8859_8:
        case Encoding::Iso8859_8I:
            return "ISO-8859-8";
        case Encoding::Iso8859_10:
            return "ISO-8859-10";
        case Encoding::Iso8859_13:
            return "ISO-8859-13";
        case Encoding::Iso8859_14:
            return "ISO-8859-14";
        case Encoding::Iso8859_15:
            return "ISO-8859-15";
        case Encoding::Iso8859_16:
            return "ISO-8859-16";
        case Encoding::Koi8R:
            return "KOI8-R";
        case Encoding::Koi8U:
            return "KOI8-U";
        case Encoding::Macintosh:
            return "MACINTOSH";
        case Encoding::Windows874:
            return "CP874";
        case Encoding::Windows1250:
            return "CP1250";
        case Encoding::Windows1251:
            return "CP1251";
        case Encoding::Windows1253:
            return "CP1253";
        case Encoding::Windows1254:
            return "CP1254";
        case Encoding::Windows1255:
            return "CP1255";
        case Encoding::Windows1256:
            return "CP1256";
        case Encoding::Windows1257:
            return "CP1257";
        case Encoding::Windows1258:
            return "CP1258";
        case Encoding::XMacCyrillic:
            return "MAC-UK";
        case Encoding::Gbk:
        case Encoding::Gb18030:
            return "GB18030";
        case Encoding::Big5:
            return "BIG5-HKSCS";
        case Encoding::EucJp:
            return "EUC-JP";
        case Encoding::Iso2022Jp:
            return "ISO-2022-JP";
        case Encoding::ShiftJis:
            return "CP932";
        case Encoding::EucKr:
            return "CP949";
        case Encoding::Utf8:
        case Encoding::Windows1252:
        case Encoding::Replacement:
        case Encoding::Utf16Be:
        case Encoding::Utf16Le:
        case Encoding::XUserDefined:
            return nullptr;
    }
    // Reached only by a value outside the enumerators.
    return nullptr;
}

// Microsoft leaves some bytes 0x80 to 0x9F of these code pages undefined; browsers, unlike glibc,
// decode those as the C1 control of the same value.
bool UndefinedHighBytesAreControls(Encoding encoding) {
    // Relies on Windows1250 to Windows1258 being adjacent in the enum; Windows1252 lies in that
    // range but never reaches iconv.
    return encoding == Encoding::Windows874 ||
           (encoding >= Encoding::Windows1250 && encoding <= Encoding::Windows1258);
}

// Lets a unique_ptr close the converter on every return path.
struct IconvCloser {
    void operator()(void* converter) const { iconv_close(static_cast<iconv_t>(converter)); }
};

// Nothing when glibc has no converter by that name.
std::optional<std::string> DecodeWithIconv(std::string_view bytes, const char* iconvName,
                                           bool undefinedHighBytesAreControls) {
    const iconv_t opened = iconv_open("UTF-8", iconvName);
    // iconv_open signals failure with (iconv_t)-1, not null; the caller then falls back to
    // windows-1252.
    if (opened == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    const std::unique_ptr<void, IconvCloser> converter(opened);

    // Working buffer, grown by doubling; `used` counts the bytes written so far, and the rest is
    // cut off at the end.
    std::string out(bytes.size() + bytes.size() / 2 + 16, '\0');
    std::size_t used = 0;
    const auto convert = [&](char** in, std::size_t* inLeft) {
        char* outAt = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t result = iconv(converter.get(), in, inLeft, &outAt, &outLeft);
        // `used` is updated even when iconv stops early, so whatever it had already converted is
        // kept.
        used = static_cast<std::size_t>(outAt - out.data());
        return result != static_cast<std::size_t>(-1);
    };
    const auto append = [&](std::string_view text) {
        // One doubling always suffices here: it adds at least the 16 spare bytes of the first
        // size, more than one insertion needs.
        if (out.size() - used < text.size()) out.resize(out.size() * 2);
        std::memcpy(out.data() + used, text.data(), text.size());
        used += text.size();
    };

    // glibc's iconv takes a non-const input pointer but does not write through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        // Success means iconv consumed all the remaining input.
        if (convert(&in, &inLeft)) break;
        // Output space ran out; `in` and `inLeft` already mark where iconv stopped, so the next
        // round resumes there.
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // An undecodable byte, or a sequence the end cuts off: replace one byte and go on.
        const auto bad = static_cast<unsigned char>(*in);
        // C2 followed by the byte is the UTF-8 of U+0080 to U+009F: byte 0x81 becomes C2 81.
        if (undefinedHighBytesAreControls && bad >= 0x80 && bad < 0xA0) {
            const char control[] = {'\xC2', static_cast<char>(bad)};
            append(std::string_view(control, sizeof control));
        } else {
            append(kReplacementCharacter);
        }
        // Exactly one byte is skipped per error, so a damaged multibyte character may yield
        // several U+FFFD.
        ++in;
        --inLeft;
    }
    // Emits whatever a stateful converter still holds back.
    while (!convert(nullptr, nullptr) && errno == E2BIG)
        out.resize(out.size() * 2);
    // Cuts the unused tail of the working buffer.
    out.resize(used);
    return out;
}

// iconv may emit a leading U+FEFF, whose UTF-8 form is these three bytes; DecodeBytes promises
// text without it.
std::string WithoutByteOrderMark(std::string text) {
    if (text.starts_with(kUtf8ByteOrderMark)) text.erase(0, kUtf8ByteOrderMark.size());
    return text;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    return ValidUtf8Prefix(bytes) == bytes.size();
}

// Unlike DecodeUtf8, no mark is stripped and the output always grows, even when the bytes are
// valid.
void AppendValidUtf8(std::string_view bytes, std::string& out) {
    const std::size_t pos = ValidUtf8Prefix(bytes);
    out.append(bytes.substr(0, pos));
    AppendReplacingFrom(bytes, pos, out);
}

DecodedPage DecodeBytes(std::string_view bytes, Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8:
            return DecodeUtf8(bytes);
        case Encoding::Utf16Be:
        case Encoding::Utf16Le:
            return DecodeUtf16(bytes, encoding);
        case Encoding::Replacement:
            // Non-empty input becomes a single U+FFFD; empty input stays empty.
            return DecodedPage::Owning(
                encoding, std::string(bytes.empty() ? std::string_view() : kReplacementCharacter));
        default:
            break;
    }
    // Only in ISO-2022-JP can ASCII bytes (its escape sequences) stand for other text.
    if (encoding != Encoding::Iso2022Jp && AsciiPrefix(bytes) == bytes.size()) {
        // All-ASCII bytes read the same in every remaining encoding, so they are handed back as
        // already being UTF-8.
        return DecodedPage::Borrowing(encoding, bytes);
    }
    if (encoding == Encoding::Windows1252) {
        return DecodedPage::Owning(encoding, DecodeWindows1252(bytes));
    }
    if (encoding == Encoding::XUserDefined) {
        return DecodedPage::Owning(encoding, DecodeXUserDefined(bytes));
    }
    std::optional<std::string> text =
        DecodeWithIconv(bytes, IconvName(encoding), UndefinedHighBytesAreControls(encoding));
    // The page then reports windows-1252, so callers see which decoding took place.
    if (!text) return DecodedPage::Owning(Encoding::Windows1252, DecodeWindows1252(bytes));
    return DecodedPage::Owning(encoding, WithoutByteOrderMark(std::move(*text)));
}

}  // namespace tolvane
