#include "analysis/links/UrlParts.h"

#include "analysis/TextHelpers.h"

namespace tolvane {

namespace {

constexpr auto npos = std::string_view::npos;

// Host and port from the text between "://" and the next "/".
void SplitAuthority(std::string_view authority, UrlView& parts) {
    std::size_t at = authority.find('@');
    if (at != npos) authority.remove_prefix(at + 1);
    // An IPv6 literal keeps its brackets, as libcurl names it; its colons are not the port's.
    std::size_t hostEnd = 0;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close != npos) hostEnd = close + 1;
    }
    std::size_t colon = authority.find(':', hostEnd);
    parts.host = authority.substr(0, colon);
    if (colon != npos) parts.port = authority.substr(colon + 1);
}

// Folder and document from the text after the "/" that ends the host.
void SplitRest(std::string_view rest, UrlView& parts) {
    // The query starts at the first "?", or at the first "=" when a page writes no "?", so a
    // "/" inside a query value never moves the folder end.
    std::size_t query = rest.find('?');
    if (query == npos) query = rest.find('=');
    std::size_t folderEnd = query == npos ? rest.rfind('/') : rest.rfind('/', query);

    std::size_t documentStart = 0;
    if (folderEnd != npos) {
        parts.folder = rest.substr(0, folderEnd + 1);
        documentStart = folderEnd + 1;
    }
    std::size_t documentEnd = query == npos ? rest.size() : query;
    std::string_view document = documentEnd > documentStart
                                    ? rest.substr(documentStart, documentEnd - documentStart)
                                    : std::string_view();
    parts.document = document.substr(0, document.find('#'));
}

UrlView SplitWithoutBackslashes(std::string_view view) {
    UrlView parts;
    std::size_t separator = view.find("://");
    if (separator == npos) {
        // A path without a host: a leading "/" is the root folder, not an empty segment.
        SplitRest(view.starts_with('/') ? view.substr(1) : view, parts);
        return parts;
    }
    parts.protocol = view.substr(0, separator);
    std::string_view afterSeparator = view.substr(separator + 3);
    std::size_t slash = afterSeparator.find('/');
    SplitAuthority(afterSeparator.substr(0, slash), parts);
    SplitRest(slash == npos ? std::string_view() : afterSeparator.substr(slash + 1), parts);
    return parts;
}

}  // namespace

UrlView SplitUrlView(std::string_view address, std::string& scratch) {
    if (address.find('\\') == npos) return SplitWithoutBackslashes(address);
    scratch = ReplaceChar('\\', '/', address);
    return SplitWithoutBackslashes(scratch);
}

UrlParts SplitUrl(std::string_view address) {
    std::string scratch;
    const UrlView view = SplitUrlView(address, scratch);
    UrlParts parts;
    parts.protocol = view.protocol;
    parts.host = view.host;
    parts.port = view.port;
    parts.path = "/";
    parts.path += view.folder;
    parts.document = view.document;
    return parts;
}

}  // namespace tolvane
