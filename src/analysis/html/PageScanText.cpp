#include "analysis/html/PageScanText.h"

#include <cstring>

#include "analysis/Ascii.h"
#include "analysis/TextHelpers.h"
#include "analysis/email/ScriptEscapes.h"
#include "analysis/html/ByteScan.h"

namespace tolvane::html {

namespace {

bool HasBackslash(std::string_view text) {
    return !text.empty() && std::memchr(text.data(), '\\', text.size()) != nullptr;
}

bool StartsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (UpperCaseByte(static_cast<unsigned char>(text[at + i])) !=
            UpperCaseByte(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// Whether `name` ("<script" or "</script") at `at` is a whole tag name: followed by white space,
// "/", ">" or the end of the text.
bool TagNameAt(std::string_view text, std::size_t at, std::string_view name) {
    if (!StartsWithIgnoringCase(text, at, name)) return false;
    const std::size_t after = at + name.size();
    return after == text.size() || IsHtmlWhitespace(text[after]) || text[after] == '\r' ||
           text[after] == '/' || text[after] == '>';
}

// The end of the start tag whose name ends at `at`: after its ">", its attribute values quoted
// or not, or the end of the text.
std::size_t StartTagEnd(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const char c = text[at];
        if (c == '>') return at + 1;
        ++at;
        if (c != '=') continue;
        while (at < text.size() && (IsHtmlWhitespace(text[at]) || text[at] == '\r'))
            ++at;
        if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
            const std::size_t close = text.find(text[at], at + 1);
            at = close == std::string_view::npos ? text.size() : close + 1;
        }
    }
    return text.size();
}

// Calls onContent(begin, end) for the content of each SCRIPT element of a page, found on its
// raw bytes as the tokenizer finds it in the common case: script data (HTML 13.2.5.4) runs from
// the end of the start tag to the next "</script" that is a whole tag name. A "<script" inside a
// comment starts none. The escaped script data states, where a "<!--" inside a script hides one
// "</script>", are not followed: those scripts end early here, and the rest is read as text.
template <typename OnContent>
void ForEachScriptContent(std::string_view page, OnContent&& onContent) {
    std::size_t at = 0;
    while (at < page.size()) {
        const std::size_t open = page.find('<', at);
        if (open == std::string_view::npos) return;
        if (page.compare(open, 4, "<!--") == 0) {
            const std::size_t close = page.find("-->", open + 4);
            if (close == std::string_view::npos) return;
            at = close + 3;
            continue;
        }
        if (!TagNameAt(page, open, "<script")) {
            at = open + 1;
            continue;
        }
        const std::size_t begin = StartTagEnd(page, open + 7);
        std::size_t end = begin;
        while (true) {
            end = page.find("</", end);
            if (end == std::string_view::npos) {
                end = page.size();
                break;
            }
            if (TagNameAt(page, end, "</script")) break;
            end += 2;
        }
        onContent(begin, end);
        at = end;
    }
}

}  // namespace

bool IsScriptContentType(std::string_view contentType) {
    std::string_view type = TrimControlAndSpace(contentType.substr(0, contentType.find(';')));
    std::string upper(type);
    for (char& c : upper)
        c = static_cast<char>(UpperCaseByte(static_cast<unsigned char>(c)));
    const auto endsWith = [&](std::string_view suffix) {
        return upper.size() >= suffix.size() &&
               upper.compare(upper.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return endsWith("/JSON") || endsWith("+JSON") || upper == "APPLICATION/JAVASCRIPT" ||
           upper == "TEXT/JAVASCRIPT" || upper == "APPLICATION/X-JAVASCRIPT" ||
           upper == "APPLICATION/ECMASCRIPT" || upper == "TEXT/ECMASCRIPT";
}

std::string_view PageScanText(std::string_view body, std::string_view contentType,
                              std::string& buffer) {
    if (!HasBackslash(body)) return body;
    if (IsScriptContentType(contentType)) return ReadScriptEscapes(body, buffer);
    bool copying = false;
    std::size_t copied = 0;
    ForEachScriptContent(body, [&](std::size_t begin, std::size_t end) {
        const std::string_view content = body.substr(begin, end - begin);
        if (!HasBackslash(content)) return;
        if (!copying) {
            buffer.clear();
            buffer.reserve(body.size());
            copying = true;
        }
        buffer.append(body.substr(copied, begin - copied));
        AppendScriptEscapesRead(content, buffer);
        copied = end;
    });
    if (!copying) return body;
    buffer.append(body.substr(copied));
    return buffer;
}

}  // namespace tolvane::html
