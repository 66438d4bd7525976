#pragma once

#include <string>
#include <string_view>

namespace tolvane::html {

// The bytes of a downloaded page that the e-mail scan reads: its body, with the string escapes
// of its scripts read as the characters they stand for (ReadScriptEscapes). That is the whole
// body when its Content-Type is JSON (*/json, */*+json) or JavaScript, and the content of its
// SCRIPT elements otherwise; other text keeps its backslashes, so "C:\name@example.org" in a
// page's text reads as before. A page without a backslash is returned itself; else the read
// text is made in `buffer`.
std::string_view PageScanText(std::string_view body, std::string_view contentType,
                              std::string& buffer);

// Whether the media type of a Content-Type header value is JSON or JavaScript.
bool IsScriptContentType(std::string_view contentType);

}  // namespace tolvane::html
