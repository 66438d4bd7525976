#pragma once

#include <string_view>

#include "analysis/charset/CharsetDecoding.h"
#include "analysis/charset/EncodingLabels.h"

// Which encoding a fetched page is written in, and its text in UTF-8. The rule: the charset of
// the Content-Type header, else a byte-order mark, else a <meta> declaration in the first 1024
// bytes, else UTF-8 when the bytes are valid UTF-8, else windows-1252. Unknown labels are
// passed over. The header comes before the byte-order mark on purpose: it is this product's rule.
namespace tolvane {

// The value of the charset parameter of a Content-Type header value ("text/html;
// charset=utf-8"), without its quotes; empty when there is none.
std::string_view ContentTypeCharset(std::string_view contentType);

// The encoding the rule above picks for the page.
Encoding DetectPageEncoding(std::string_view body, std::string_view contentType);

// The page's text in UTF-8 and the encoding it was decoded from. A valid UTF-8 page is not
// copied: the result then borrows `body`.
DecodedPage DecodePage(std::string_view body, std::string_view contentType);

}  // namespace tolvane
