#include "analysis/links/LinkResolver.h"

#include <vector>

#include "analysis/TextHelpers.h"

namespace tolvane {

namespace {

constexpr auto npos = std::string_view::npos;

bool IsSlash(char c) {
    return c == '/' || c == '\\';
}

// A link is absolute when it starts with a protocol of at most five letters (ftp, http,
// https). A "://" further on belongs to an address carried in the query of a relative link.
// The protocol is what SplitUrl reads: the text before the first "://" once every backslash
// reads as "/". The separator's place is then searched as written: "http:\\host" has none,
// which counts as near the start. Asked of every link of every page, so it splits nothing.
bool IsAbsoluteLink(std::string_view target) {
    std::size_t separator = npos;
    for (std::size_t colon = target.find(':'); colon != npos; colon = target.find(':', colon + 1)) {
        if (colon + 2 < target.size() && IsSlash(target[colon + 1]) && IsSlash(target[colon + 2])) {
            separator = colon;
            break;
        }
    }
    if (separator == npos || separator == 0) return false;
    const std::size_t written = target.find("://");
    return written == npos || written + 1 <= 6;
}

// a + b + c in one allocation.
std::string Joined(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string joined;
    joined.reserve(a.size() + b.size() + c.size());
    joined.append(a);
    joined.append(b);
    joined.append(c);
    return joined;
}

// The 1-based position of the last occurrence of `marker` when it lies at position 6 or later,
// else 0: an engine's own address at the start of the link does not count as embedded.
std::size_t EmbeddedPosition(std::string_view text, std::string_view marker) {
    std::size_t at = text.rfind(marker);
    return at != npos && at + 1 >= 6 ? at + 1 : 0;
}

}  // namespace

PageLinkResolver::PageLinkResolver(std::string_view page) : page_(page) {
    const UrlParts parts = SplitUrl(page);
    protocol_ = parts.protocol;
    folder_ = parts.path;
    // "http://h/a/b" names the folder b: a last segment without a dot is read as a folder.
    if (!parts.document.empty() && parts.document.find('.') == npos) {
        folder_ += parts.document + "/";
    }
    origin_ = parts.protocol + "://" + parts.host + (parts.port.empty() ? "" : ":" + parts.port);
}

std::string PageLinkResolver::Normalise(std::string_view target) const {
    std::string link = Resolve(target);
    if (link.find(' ') != std::string::npos) link = ReplaceAll(" ", "%20", link, false);
    std::size_t fragment = link.find('#');
    if (fragment != std::string::npos) link.resize(fragment);
    return link;
}

std::string PageLinkResolver::Resolve(std::string_view target) const {
    if (target.empty()) return {};
    if (target.front() == '#') return page_;
    if (ContainsIgnoringCase(target, "mailto:")) return std::string(target);
    if (IsAbsoluteLink(target)) return std::string(target);

    if (target.starts_with("//")) return Joined(protocol_, ":", target);
    if (target.starts_with('/')) return Joined(origin_, target);
    if (!target.starts_with('.')) return Joined(origin_, folder_, target);
    if (target.starts_with("./")) return Joined(origin_, folder_, target.substr(2));
    if (target.starts_with("..")) {
        std::size_t steps = CountParentSteps(target);
        return origin_ + TrimPath(folder_, steps) + CopyFrom(target, steps * 3 + 1);
    }
    // ".hidden", "." and the like name nothing that can be fetched.
    return {};
}

std::string NormaliseLink(std::string_view page, std::string_view target) {
    return PageLinkResolver(page).Normalise(target);
}

std::string ResolveLink(std::string_view page, std::string_view target) {
    return PageLinkResolver(page).Resolve(target);
}

std::string TrimPath(std::string_view path, std::size_t n) {
    static const ByteSet slash("/");
    std::vector<std::string> segments;
    SplitWords(path, slash, segments);
    std::string result = "/";
    for (std::size_t i = 0; i + n < segments.size(); ++i) {
        result += segments[i];
        result += '/';
    }
    return result;
}

std::size_t CountParentSteps(std::string_view target) {
    std::size_t last = target.rfind("../");
    return last == npos ? 0 : (last + 3) / 3;
}

std::string CleanEngineLink(std::string_view address) {
    const std::string decoded = ReplaceAll(" ", "%20", UrlDecode(address), false);
    const std::size_t plain = EmbeddedPosition(decoded, "http://");
    const std::size_t secure = EmbeddedPosition(decoded, "https://");
    if (plain == 0 && secure == 0) return std::string(address);
    // The later embedded address is the innermost redirect target.
    if (secure > plain) return "https://" + CopyFrom(decoded, secure + 8);
    return "http://" + CopyFrom(decoded, plain + 7);
}

}  // namespace tolvane
