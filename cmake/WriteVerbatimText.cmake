# Script mode: reads INPUT and writes OUTPUT (see tolvane_embed_verbatim_text). Every byte is
# written as a hexadecimal escape, so no quote, backslash or line end of the file needs care.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
# Thirty-two bytes to a literal keeps the generated file readable.
string(REPEAT "\\\\x.." 32 run)
string(REGEX REPLACE "(${run})" "\\1\"\n    \"" escaped "${escaped}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by cmake/WriteVerbatimText.cmake; do not edit.
#include <string_view>

namespace tolvane::data {
extern const std::string_view ${NAME};
const std::string_view ${NAME}{
    \"${escaped}\",
    ${size}};
}  // namespace tolvane::data
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
