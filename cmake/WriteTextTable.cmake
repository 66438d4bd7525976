# Script mode: reads INPUT and writes OUTPUT (see EmbedTextTable.cmake).
file(STRINGS "${INPUT}" lines ENCODING UTF-8)
set(entries "")
set(count 0)
foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    if(line MATCHES "[\"\\\\]")
        message(FATAL_ERROR "${INPUT}: entries may not hold quotes or backslashes: ${line}")
    endif()
    string(APPEND entries "    \"${line}\",\n")
    math(EXPR count "${count} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by cmake/WriteTextTable.cmake; do not edit.
#include <span>
#include <string_view>

namespace {
constexpr std::string_view kEntries[] = {
${entries}};
}  // namespace

namespace tolvane::data {
extern const std::span<const std::string_view> ${NAME};
const std::span<const std::string_view> ${NAME}{kEntries};
}  // namespace tolvane::data
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
