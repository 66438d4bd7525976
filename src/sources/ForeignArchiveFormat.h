#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// How many first bytes of an input ForeignArchiveFormat needs to tell the formats it knows.
inline constexpr std::size_t kForeignFormatSignatureLength = 16;

// What an input is when its first bytes show a format that is not WARC/1.0 or WARC/1.1 but is
// often mistaken for it: an ARC file, a WARC of another version, data compressed by a program
// other than gzip (zstd, LZ4, xz, bzip2) or a ZIP archive (WACZ). Its name for a person, such as
// "an ARC file"; nothing when the bytes may begin a WARC file, or begin nothing known.
std::optional<std::string> ForeignArchiveFormat(std::string_view start);

}  // namespace tolvane
