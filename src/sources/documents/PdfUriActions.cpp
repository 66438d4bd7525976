/*
 * Finds the targets of URI actions by searching a PDF's bytes as text rather than parsing its
 * objects. Each /URI key followed by a literal or hexadecimal string gives one target. Objects
 * packed into FlateDecode object streams are reached by inflating each such stream and searching
 * its output the same way. Inflated bytes are charged to the ReadingBudget; when it runs out,
 * overCap is set and the search stops, keeping the targets found so far. Targets are kept in the
 * order found, duplicates included.
 */
#include "sources/documents/PdfUriActions.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace tolvane {

namespace {

// How far before its "stream" keyword a stream's dictionary is looked for.
constexpr std::size_t kDictionaryReach = 4096;
// zlib counts its input in 32 bits.
constexpr std::size_t kLargestZlibStep = std::size_t{1} << 30;
// A URI action's target; longer ones are not addresses anyone follows.
constexpr std::size_t kLongestTarget = 8192;

bool IsPdfWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0';
}

bool IsPdfDelimiter(char c) {
    return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A literal string "(...)" starting at `at`, its escapes undone (ISO 32000-1, 7.3.4.2).
std::string LiteralString(std::string_view text, std::size_t at) {
    std::string value;
    int depth = 0;
    // The first '(' opens the string and is not kept, while inner parentheses balance by depth and
    // stay in the value. A string longer than kLongestTarget ends the loop and gives an empty
    // result, as does one that is never closed.
    for (std::size_t i = at; i < text.size() && value.size() <= kLongestTarget; ++i) {
        const char c = text[i];
        if (c == '(') {
            if (depth++ > 0) value += c;
        } else if (c == ')') {
            if (--depth == 0) return value;
            value += c;
        } else if (c == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            switch (next) {
                case 'n':
                    value += '\n';
                    break;
                case 'r':
                    value += '\r';
                    break;
                case 't':
                    value += '\t';
                    break;
                case 'b':
                    value += '\b';
                    break;
                case 'f':
                    value += '\f';
                    break;
                // A backslash before an end of line joins the two lines and is dropped along with
                // the line end.
                case '\r':
                    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                    break;
                case '\n':
                    break;
                default:
                    // Up to three octal digits are read, so "\101" gives 'A'. An unknown escape
                    // such as "\(" gives the character itself.
                    if (next >= '0' && next <= '7') {
                        int code = next - '0';
                        for (int digits = 1; digits < 3 && i + 1 < text.size() &&
                                             text[i + 1] >= '0' && text[i + 1] <= '7';
                             ++digits) {
                            code = code * 8 + (text[++i] - '0');
                        }
                        value += static_cast<char>(code & 0xFF);
                    } else {
                        value += next;
                    }
            }
        } else {
            value += c;
        }
    }
    return {};  // not closed
}

// A hexadecimal string "<...>" starting at `at` (ISO 32000-1, 7.3.4.3).
std::string HexString(std::string_view text, std::size_t at) {
    std::string value;
    int high = -1;
    for (std::size_t i = at + 1; i < text.size() && value.size() <= kLongestTarget; ++i) {
        if (text[i] == '>') {
            // An odd final digit is read as if followed by 0, so "<414>" gives 'A' and then 0x40.
            if (high >= 0) value += static_cast<char>(high << 4);
            return value;
        }
        const int digit = HexDigit(text[i]);
        if (digit < 0) {
            if (IsPdfWhiteSpace(text[i])) continue;
            // Any character other than a hex digit or white space makes the whole string empty.
            return {};
        }
        if (high < 0) {
            high = digit;
        } else {
            value += static_cast<char>((high << 4) | digit);
            high = -1;
        }
    }
    return {};
}

void FindUriStrings(std::string_view text, std::vector<std::string>& targets) {
    constexpr std::string_view kKey = "/URI";
    for (std::size_t at = text.find(kKey); at != std::string_view::npos;
         at = text.find(kKey, at + kKey.size())) {
        std::size_t i = at + kKey.size();
        // "/URIs" is another name; "/URI << /Base ...>>" is the catalog's base address.
        if (i < text.size() && !IsPdfWhiteSpace(text[i]) && !IsPdfDelimiter(text[i])) continue;
        while (i < text.size() && IsPdfWhiteSpace(text[i]))
            ++i;
        if (i >= text.size()) break;
        std::string target;
        // Only a string value counts. A dictionary after /URI starts with "<<" and is passed over,
        // as is any other token.
        if (text[i] == '(') {
            target = LiteralString(text, i);
        } else if (text[i] == '<' && (i + 1 >= text.size() || text[i + 1] != '<')) {
            target = HexString(text, i);
        }
        if (!target.empty() && target.size() <= kLongestTarget) targets.push_back(target);
    }
}

// The start of the data of the stream whose "stream" keyword is at `at`, or npos when the
// keyword is not followed by an end of line.
std::size_t StreamDataStart(std::string_view bytes, std::size_t at) {
    // The keyword must be followed by CRLF or LF; a lone CR gives npos and the stream is skipped.
    std::size_t i = at + std::string_view("stream").size();
    if (i < bytes.size() && bytes[i] == '\r') ++i;
    if (i < bytes.size() && bytes[i] == '\n') return i + 1;
    return std::string_view::npos;
}

// Whether the dictionary before "stream" at `at` is that of a FlateDecode object stream
// with no predictor.
bool IsFlateObjectStream(std::string_view bytes, std::size_t at) {
    const std::size_t from = at > kDictionaryReach ? at - kDictionaryReach : 0;
    std::string_view before = bytes.substr(from, at - from);
    // Narrowing to the last " obj" keeps an earlier object's dictionary in the window from being
    // taken for this one's.
    const std::size_t object = before.rfind(" obj");
    if (object != std::string_view::npos) before = before.substr(object);
    // A /Predictor would have to be undone after inflating before the bytes could be searched.
    return before.find("/ObjStm") != std::string_view::npos &&
           before.find("/FlateDecode") != std::string_view::npos &&
           before.find("/Predictor") == std::string_view::npos;
}

// The stream's data inflated, until its zlib stream ends, it is damaged or the budget is spent.
std::string Inflated(std::string_view data, ReadingBudget& budget, bool& overCap) {
    std::string out;
    z_stream zlib{};
    if (inflateInit(&zlib) != Z_OK) return out;
    zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    // Only the first 1 GiB is offered to zlib, so a longer stream is cut off there.
    zlib.avail_in = static_cast<uInt>(std::min(data.size(), kLargestZlibStep));
    std::array<char, 64 * 1024> piece;
    for (;;) {
        zlib.next_out = reinterpret_cast<Bytef*>(piece.data());
        zlib.avail_out = static_cast<uInt>(piece.size());
        const int result = inflate(&zlib, Z_NO_FLUSH);
        const std::size_t got = piece.size() - zlib.avail_out;
        // Each 64 KiB piece is charged before it is appended, so the piece that would pass the cap
        // is dropped whole.
        if (!budget.TakeUnpacked(got)) {
            overCap = true;
            break;
        }
        out.append(piece.data(), got);
        // Inflating stops on Z_STREAM_END, on an error, or when a call gives no output. What was
        // inflated before a damaged spot is still returned and searched.
        if (result != Z_OK || got == 0) break;
    }
    inflateEnd(&zlib);
    return out;
}

}  // namespace

PdfUriActions FindPdfUriActions(std::string_view bytes, ReadingBudget& budget) {
    PdfUriActions actions;
    FindUriStrings(bytes, actions.targets);
    constexpr std::string_view kStream = "stream";
    for (std::size_t at = bytes.find(kStream); at != std::string_view::npos;
         at = bytes.find(kStream, at + kStream.size())) {
        // "endstream" contains "stream", and the "end" before it marks it as a stream's end, not
        // its start.
        if (at >= 3 && bytes.substr(at - 3, 3) == "end") continue;
        const std::size_t data = StreamDataStart(bytes, at);
        if (data == std::string_view::npos || !IsFlateObjectStream(bytes, at)) continue;
        FindUriStrings(Inflated(bytes.substr(data), budget, actions.overCap), actions.targets);
        // Time is checked only after each inflated object stream.
        if (actions.overCap || budget.OutOfTime()) break;
    }
    return actions;
}

}  // namespace tolvane
