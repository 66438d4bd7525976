/*
 * Writes result rows as JSON Lines, one object per row ending in LF. AppendResultJsonLine emits
 * the members in a fixed order through AppendMember. AppendMember makes a value well-formed UTF-8
 * if it is not, and then escapes it in AppendJsonString. ResultJsonLine and JsonLines wrap this
 * for one row or for a whole list.
 */
#include "results/ResultJsonLine.h"

#include "analysis/charset/CharsetDecoding.h"
#include "results/ResultList.h"

namespace tolvane {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendEscaped(unsigned codePoint, std::string& out) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHexDigits[(codePoint >> shift) & 0xF];
}

bool IsByte(std::string_view text, std::size_t at, unsigned char value) {
    return at < text.size() && static_cast<unsigned char>(text[at]) == value;
}

// The text as a JSON string; `text` is well-formed UTF-8.
void AppendJsonString(std::string_view text, std::string& out) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendEscaped(byte, out);
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // A C1 control character, U+0080 to U+009F.
            AppendEscaped(static_cast<unsigned char>(text[++i]), out);
        } else if (byte == 0xE2 && IsByte(text, i + 1, 0x80) &&
                   (IsByte(text, i + 2, 0xA8) || IsByte(text, i + 2, 0xA9))) {
            // The line and paragraph separators, which end a line for some readers.
            AppendEscaped(IsByte(text, i + 2, 0xA8) ? 0x2028 : 0x2029, out);
            // Skips the two continuation bytes already written as the escape.
            i += 2;
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += '"';
}

void AppendMember(std::string_view name, std::string_view value, std::string& out,
                  std::string& scratch) {
    out += '"';
    out += name;
    out += "\":";
    // Valid text is escaped straight from the row; only other text pays for a repaired copy.
    if (IsValidUtf8(value)) {
        AppendJsonString(value, out);
        return;
    }
    // One scratch buffer serves every member of the row.
    scratch.clear();
    AppendValidUtf8(value, scratch);
    AppendJsonString(scratch, out);
}

}  // namespace

void AppendResultJsonLine(const ResultRow& row, std::string& out) {
    std::string scratch;
    out += '{';
    AppendMember("email", row.email, out, scratch);
    out += ',';
    AppendMember("title", row.pageTitle.str(), out, scratch);
    out += ',';
    AppendMember("location", row.pageLocation.str(), out, scratch);
    out += ',';
    AppendMember("caption", row.emailCaption, out, scratch);
    if (!row.domainStatus.empty()) {
        out += ',';
        AppendMember("domain", row.domainStatus, out, scratch);
    }
    out += "}\n";
}

std::string ResultJsonLine(const ResultRow& row) {
    std::string line;
    AppendResultJsonLine(row, line);
    return line;
}

std::string JsonLines(const ResultList& results) {
    std::string text;
    for (const ResultRow& row : results.Rows())
        AppendResultJsonLine(row, text);
    return text;
}

}  // namespace tolvane
