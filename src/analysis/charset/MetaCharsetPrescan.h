#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "analysis/charset/EncodingLabels.h"

namespace tolvane {

// How far into a page a <meta> declaration is looked for.
inline constexpr std::size_t kMetaPrescanLimit = 1024;

// The encoding a <meta charset> or <meta http-equiv="Content-Type" content="...charset=...">
// declares within the first kMetaPrescanLimit bytes, found as the HTML standard's "prescan a byte
// stream to determine its encoding" finds it: comments and other tags are skipped, a declared
// UTF-16 means UTF-8 and x-user-defined means windows-1252. Nothing when no element declares a
// known encoding.
std::optional<Encoding> PrescanMetaCharset(std::string_view bytes);

// The encoding named by the charset=... inside a meta element's content attribute (the HTML
// standard's "extracting a character encoding from a meta element").
std::optional<Encoding> CharsetFromMetaContent(std::string_view content);

}  // namespace tolvane
