#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// The parts of an address that link resolution and link admission look at.
struct UrlParts {
    std::string protocol;  // the text before the first "://"; empty when there is none
    std::string host;
    std::string port;      // empty when the address names none
    std::string path;      // the folder, always beginning and ending with "/"
    std::string document;  // the last segment, without its query and fragment
};

// The same parts as views into an address that holds no backslash; the path is given as the
// text between the host's "/" and the document (the path is "/" followed by it).
struct UrlView {
    std::string_view protocol;
    std::string_view host;
    std::string_view port;
    std::string_view folder;
    std::string_view document;
};

// Splits an address, reading every backslash as "/" and dropping user information before the
// host. An address without "://" has no protocol, host or port: all of it is path and document.
UrlParts SplitUrl(std::string_view address);

// SplitUrl without copies, for the many addresses of a crawl. An address with a backslash is
// first copied into `scratch` with its backslashes read as "/"; the views then point there.
UrlView SplitUrlView(std::string_view address, std::string& scratch);

}  // namespace tolvane
