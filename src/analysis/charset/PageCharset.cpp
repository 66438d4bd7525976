#include "analysis/charset/PageCharset.h"

#include <optional>

#include "analysis/Ascii.h"
#include "analysis/charset/MetaCharsetPrescan.h"

namespace tolvane {

namespace {

constexpr bool IsHttpWhitespace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

std::optional<Encoding> ByteOrderMarkEncoding(std::string_view body) {
    if (body.starts_with("\xEF\xBB\xBF")) return Encoding::Utf8;
    if (body.starts_with("\xFE\xFF")) return Encoding::Utf16Be;
    if (body.starts_with("\xFF\xFE")) return Encoding::Utf16Le;
    return std::nullopt;
}

struct Detection {
    Encoding encoding;
    // Whether the whole body was already checked to be valid UTF-8.
    bool validUtf8;
};

Detection Detect(std::string_view body, std::string_view contentType) {
    if (std::optional<Encoding> declared = EncodingForLabel(ContentTypeCharset(contentType))) {
        return {*declared, false};
    }
    if (std::optional<Encoding> marked = ByteOrderMarkEncoding(body)) return {*marked, false};
    if (std::optional<Encoding> meta = PrescanMetaCharset(body)) return {*meta, false};
    if (IsValidUtf8(body)) return {Encoding::Utf8, true};
    return {Encoding::Windows1252, false};
}

}  // namespace

std::string_view ContentTypeCharset(std::string_view contentType) {
    // Parameters as a MIME type parser reads them: the first charset parameter with a value
    // counts, and a quoted value may hold ';'.
    std::size_t pos = contentType.find(';');
    while (pos < contentType.size()) {
        ++pos;
        while (pos < contentType.size() && IsHttpWhitespace(contentType[pos]))
            ++pos;
        const std::size_t nameEnd = contentType.find_first_of(";=", pos);
        if (nameEnd == std::string_view::npos) break;
        const std::string_view name = contentType.substr(pos, nameEnd - pos);
        pos = nameEnd;
        if (contentType[pos] == ';') continue;
        ++pos;
        std::string_view value;
        if (pos < contentType.size() && contentType[pos] == '"') {
            const std::size_t close = contentType.find('"', pos + 1);
            value =
                contentType.substr(pos + 1, close == std::string_view::npos ? std::string_view::npos
                                                                            : close - pos - 1);
            pos =
                close == std::string_view::npos ? contentType.size() : contentType.find(';', close);
        } else {
            const std::size_t end = contentType.find(';', pos);
            value = contentType.substr(pos, end == std::string_view::npos ? end : end - pos);
            while (!value.empty() && IsHttpWhitespace(value.back()))
                value.remove_suffix(1);
            pos = end;
            if (value.empty()) continue;
        }
        if (EqualsIgnoringAsciiCase(name, "charset")) return value;
    }
    return {};
}

Encoding DetectPageEncoding(std::string_view body, std::string_view contentType) {
    return Detect(body, contentType).encoding;
}

DecodedPage DecodePage(std::string_view body, std::string_view contentType) {
    const Detection detection = Detect(body, contentType);
    // Saves validating a large page twice.
    if (detection.validUtf8) return DecodedPage::Borrowing(Encoding::Utf8, body);
    return DecodeBytes(body, detection.encoding);
}

}  // namespace tolvane
