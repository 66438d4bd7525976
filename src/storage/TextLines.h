#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The lines of a text, split at CR LF, at a lone CR and at a lone LF. A line break at the very
// end does not make an empty last line; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// The lines of a file, or nothing when it cannot be read.
std::optional<std::vector<std::string>> ReadLinesFile(const std::string& path);

}  // namespace tolvane
