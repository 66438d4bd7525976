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

// Splits an address, reading every backslash as "/" and dropping user information before the
// host. An address without "://" has no protocol, host or port: all of it is path and document.
UrlParts SplitUrl(std::string_view address);

}  // namespace tolvane
