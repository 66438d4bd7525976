#include "analysis/charset/MetaCharsetPrescan.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "analysis/Ascii.h"
#include "analysis/TextHelpers.h"

namespace tolvane {

namespace {

void AppendLowered(std::string& out, std::string_view bytes) {
    for (char c : bytes)
        out += ToAsciiLower(c);
}

bool StartsWithIgnoringCase(std::string_view bytes, std::size_t pos, std::string_view prefix) {
    if (bytes.size() - pos < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (UpperCaseByte(static_cast<unsigned char>(bytes[pos + i])) !=
            UpperCaseByte(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

struct Attribute {
    std::string name;
    std::string value;
};

// The attribute value after the '=' ("get an attribute", from its value step on). Nothing when
// the bytes end before the value does: the value might go on past the prescanned bytes.
std::optional<Attribute> ReadAttributeValue(std::string_view bytes, std::size_t& pos,
                                            Attribute attribute) {
    while (pos < bytes.size() && IsAsciiWhitespace(bytes[pos]))
        ++pos;
    if (pos >= bytes.size()) return std::nullopt;
    const char first = bytes[pos];
    if (first == '"' || first == '\'') {
        const std::size_t close = bytes.find(first, pos + 1);
        if (close == std::string_view::npos) return std::nullopt;
        AppendLowered(attribute.value, bytes.substr(pos + 1, close - pos - 1));
        pos = close + 1;
        return attribute;
    }
    if (first == '>') return attribute;
    std::size_t end = pos;
    while (end < bytes.size() && !IsAsciiWhitespace(bytes[end]) && bytes[end] != '>')
        ++end;
    if (end >= bytes.size()) return std::nullopt;
    AppendLowered(attribute.value, bytes.substr(pos, end - pos));
    pos = end;
    return attribute;
}

// The HTML standard's "get an attribute": names and values come back ASCII-lowercased. Nothing
// at the '>' that ends the tag, or when the bytes end inside the attribute.
std::optional<Attribute> GetAttribute(std::string_view bytes, std::size_t& pos) {
    while (pos < bytes.size() && (IsAsciiWhitespace(bytes[pos]) || bytes[pos] == '/'))
        ++pos;
    if (pos >= bytes.size() || bytes[pos] == '>') return std::nullopt;
    Attribute attribute;
    for (;; ++pos) {
        if (pos >= bytes.size()) return std::nullopt;
        const char c = bytes[pos];
        if (c == '=' && !attribute.name.empty()) {
            ++pos;
            return ReadAttributeValue(bytes, pos, std::move(attribute));
        }
        if (IsAsciiWhitespace(c)) break;
        if (c == '/' || c == '>') return attribute;
        AppendLowered(attribute.name, std::string_view(&c, 1));
    }
    while (pos < bytes.size() && IsAsciiWhitespace(bytes[pos]))
        ++pos;
    if (pos >= bytes.size()) return std::nullopt;
    if (bytes[pos] != '=') return attribute;
    ++pos;
    return ReadAttributeValue(bytes, pos, std::move(attribute));
}

// The encoding a <meta> element declares; `pos` is just after "<meta" and is left after the
// element's last attribute.
std::optional<Encoding> MetaElementEncoding(std::string_view bytes, std::size_t& pos) {
    enum class NeedPragma { Unknown, No, Yes };
    std::vector<std::string> seenNames;
    bool gotPragma = false;
    NeedPragma needPragma = NeedPragma::Unknown;
    // A charset attribute with an unknown label still blocks a later content attribute.
    bool charsetSeen = false;
    std::optional<Encoding> charset;

    while (std::optional<Attribute> attribute = GetAttribute(bytes, pos)) {
        if (std::find(seenNames.begin(), seenNames.end(), attribute->name) != seenNames.end()) {
            continue;
        }
        seenNames.push_back(attribute->name);
        if (attribute->name == "http-equiv") {
            if (attribute->value == "content-type") gotPragma = true;
        } else if (attribute->name == "content") {
            if (!charsetSeen) {
                if (std::optional<Encoding> found = CharsetFromMetaContent(attribute->value)) {
                    charset = found;
                    charsetSeen = true;
                    needPragma = NeedPragma::Yes;
                }
            }
        } else if (attribute->name == "charset") {
            charset = EncodingForLabel(attribute->value);
            charsetSeen = true;
            needPragma = NeedPragma::No;
        }
    }

    if (needPragma == NeedPragma::Unknown) return std::nullopt;
    if (needPragma == NeedPragma::Yes && !gotPragma) return std::nullopt;
    if (!charset) return std::nullopt;
    // The bytes were readable as ASCII up to here, so they cannot be UTF-16.
    if (*charset == Encoding::Utf16Be || *charset == Encoding::Utf16Le) return Encoding::Utf8;
    if (*charset == Encoding::XUserDefined) return Encoding::Windows1252;
    return charset;
}

// Position of the '>' that closes a comment opened at `pos`; "<!-->" closes at once.
std::size_t CommentEnd(std::string_view bytes, std::size_t pos) {
    const std::size_t close = bytes.find("-->", pos + 2);
    return close == std::string_view::npos ? bytes.size() : close + 2;
}

bool StartsMetaElement(std::string_view bytes, std::size_t pos) {
    if (!StartsWithIgnoringCase(bytes, pos, "<meta") || pos + 5 >= bytes.size()) return false;
    const char next = bytes[pos + 5];
    return IsAsciiWhitespace(next) || next == '/';
}

bool StartsTag(std::string_view bytes, std::size_t pos) {
    std::size_t nameAt = pos + 1;
    if (nameAt < bytes.size() && bytes[nameAt] == '/') ++nameAt;
    return nameAt < bytes.size() && IsAsciiAlpha(bytes[nameAt]);
}

// Skips the tag name and the attributes of a tag that is not <meta>; leaves `pos` at its '>'.
void SkipTag(std::string_view bytes, std::size_t& pos) {
    while (pos < bytes.size() && !IsAsciiWhitespace(bytes[pos]) && bytes[pos] != '>')
        ++pos;
    while (GetAttribute(bytes, pos)) {
    }
}

bool StartsOtherMarkup(std::string_view bytes, std::size_t pos) {
    if (pos + 1 >= bytes.size()) return false;
    const char next = bytes[pos + 1];
    return next == '!' || next == '/' || next == '?';
}

}  // namespace

std::optional<Encoding> PrescanMetaCharset(std::string_view bytes) {
    bytes = bytes.substr(0, kMetaPrescanLimit);
    for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
        if (bytes[pos] != '<') continue;
        if (bytes.compare(pos, 4, "<!--") == 0) {
            pos = CommentEnd(bytes, pos);
        } else if (StartsMetaElement(bytes, pos)) {
            pos += 5;
            if (std::optional<Encoding> encoding = MetaElementEncoding(bytes, pos)) return encoding;
        } else if (StartsTag(bytes, pos)) {
            SkipTag(bytes, pos);
        } else if (StartsOtherMarkup(bytes, pos)) {
            const std::size_t close = bytes.find('>', pos + 1);
            pos = close == std::string_view::npos ? bytes.size() : close;
        }
    }
    return std::nullopt;
}

std::optional<Encoding> CharsetFromMetaContent(std::string_view content) {
    std::size_t pos = 0;
    for (;;) {
        const std::size_t found = PosFrom("charset", content, static_cast<std::ptrdiff_t>(pos) + 1,
                                          /*ignoreCase=*/true);
        if (found == 0) return std::nullopt;
        pos = found - 1 + 7;
        while (pos < content.size() && IsAsciiWhitespace(content[pos]))
            ++pos;
        if (pos < content.size() && content[pos] == '=') break;
    }
    ++pos;
    while (pos < content.size() && IsAsciiWhitespace(content[pos]))
        ++pos;
    if (pos >= content.size()) return std::nullopt;
    const char first = content[pos];
    if (first == '"' || first == '\'') {
        const std::size_t close = content.find(first, pos + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return EncodingForLabel(content.substr(pos + 1, close - pos - 1));
    }
    const std::size_t end = content.find_first_of("\t\n\f\r ;", pos);
    return EncodingForLabel(content.substr(pos, end == std::string_view::npos ? end : end - pos));
}

}  // namespace tolvane
