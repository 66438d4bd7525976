#include "analysis/email/ScriptEscapes.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "analysis/Ascii.h"

namespace tolvane {

namespace {

// Empty digits give 0; callers always pass at least one digit. At most six digits arrive here, so
// the value cannot overflow 32 bits.
std::optional<std::uint32_t> HexNumber(std::string_view digits) {
    std::uint32_t value = 0;
    for (const char c : digits) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return value;
}

void AppendUtf8(std::uint32_t code, std::string& out) {
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        out.append(kReplacementCharacter);
    } else if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        // For example, 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The code of a "\u" escape at the start of `text` (after its backslash) and its length:
// "uXXXX", a pair "uD83D\uDE00", or "u{X...}".
struct UnicodeEscape {
    std::uint32_t code;
    std::size_t length;
};

std::optional<UnicodeEscape> ReadUnicodeEscape(std::string_view text) {
    // "u{40}" has close = 4, digits "40", and length 5. Because close may be at most 8, six digits
    // at most are read, and "u{}" is rejected.
    if (text.size() >= 3 && text[1] == '{') {
        const std::size_t close = text.find('}', 2);
        if (close == std::string_view::npos || close == 2 || close > 8) return std::nullopt;
        const auto code = HexNumber(text.substr(2, close - 2));
        if (!code) return std::nullopt;
        return UnicodeEscape{*code, close + 1};
    }
    if (text.size() < 5) return std::nullopt;
    const auto code = HexNumber(text.substr(1, 4));
    if (!code) return std::nullopt;
    if (*code >= 0xD800 && *code <= 0xDBFF && text.size() >= 11 && text[5] == '\\' &&
        text[6] == 'u') {
        const auto low = HexNumber(text.substr(7, 4));
        if (low && *low >= 0xDC00 && *low <= 0xDFFF)
            return UnicodeEscape{0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00), 11};
    }
    return UnicodeEscape{*code, 5};
}

// Appends what the escape after a backslash stands for and returns its length.
std::size_t AppendEscape(std::string_view escape, std::string& out) {
    switch (escape[0]) {
        case 'n':
            out.push_back('\n');
            return 1;
        case 't':
            out.push_back('\t');
            return 1;
        case 'r':
            out.push_back('\r');
            return 1;
        case 'b':
            out.push_back('\b');
            return 1;
        case 'f':
            out.push_back('\f');
            return 1;
        case 'v':
            out.push_back('\v');
            return 1;
        case '0':
            out.push_back('\0');
            return 1;
        case 'u':
            if (const auto unicode = ReadUnicodeEscape(escape)) {
                AppendUtf8(unicode->code, out);
                return unicode->length;
            }
            break;
        case 'x':
            if (escape.size() >= 3) {
                if (const auto code = HexNumber(escape.substr(1, 2))) {
                    AppendUtf8(*code, out);
                    return 3;
                }
            }
            break;
        default:
            break;
    }
    out.push_back(escape[0]);
    return 1;
}

// The longest escape after its backslash: a surrogate pair, "uD83D\uDE00".
constexpr std::size_t kLongestEscape = 11;

// Reads `text` into `out`. Unless `whole`, stops before a backslash that has fewer than
// kLongestEscape bytes after it, whose escape the text that follows may finish; returns the
// bytes read.
std::size_t ReadEscapes(std::string_view text, std::string& out, bool whole) {
    std::size_t at = 0;
    while (at < text.size()) {
        const void* found = std::memchr(text.data() + at, '\\', text.size() - at);
        if (found == nullptr) break;
        const std::size_t slash =
            static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        out.append(text.substr(at, slash - at));
        // Returning slash leaves the backslash and everything after it unread, so the caller can
        // carry it. The bytes before it are already appended.
        if (!whole && text.size() - slash - 1 < kLongestEscape) return slash;
        // A backslash at the very end of a whole text has nothing to escape and is kept as it is.
        if (slash + 1 == text.size()) {
            out.push_back('\\');
            return text.size();
        }
        at = slash + 1 + AppendEscape(text.substr(slash + 1), out);
    }
    out.append(text.substr(at));
    return text.size();
}

}  // namespace

void AppendScriptEscapesRead(std::string_view text, std::string& out) {
    ReadEscapes(text, out, true);
}

std::string_view ReadScriptEscapes(std::string_view text, std::string& buffer) {
    if (text.empty() || std::memchr(text.data(), '\\', text.size()) == nullptr) return text;
    buffer.clear();
    buffer.reserve(text.size());
    AppendScriptEscapesRead(text, buffer);
    return buffer;
}

std::string_view ScriptEscapeStream::Feed(std::string_view chunk) {
    std::string_view text = chunk;
    // When carry_ holds a cut escape, the chunk is appended to it so that the escape is read
    // whole.
    const bool fromCarry = !carry_.empty();
    if (fromCarry) {
        carry_.append(chunk);
        text = carry_;
    } else if (chunk.empty() || std::memchr(chunk.data(), '\\', chunk.size()) == nullptr) {
        return chunk;
    }
    buffer_.clear();
    const std::size_t read = ReadEscapes(text, buffer_, false);
    if (fromCarry) {
        // Only the bytes from the held backslash on remain, and they wait for the next chunk.
        carry_.erase(0, read);
    } else {
        carry_.assign(text.substr(read));
    }
    return buffer_;
}

std::string_view ScriptEscapeStream::Finish() {
    buffer_.clear();
    ReadEscapes(carry_, buffer_, true);
    carry_.clear();
    return buffer_;
}

}  // namespace tolvane
