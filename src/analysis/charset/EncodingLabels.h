#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The character encodings a fetched page can be written in, and the labels that name them, as
// the WHATWG Encoding Standard defines them.
namespace tolvane {

enum class Encoding : std::uint8_t {
    Utf8,
    Ibm866,
    Iso8859_2,
    Iso8859_3,
    Iso8859_4,
    Iso8859_5,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_8I,
    Iso8859_10,
    Iso8859_13,
    Iso8859_14,
    Iso8859_15,
    Iso8859_16,
    Koi8R,
    Koi8U,
    Macintosh,
    Windows874,
    Windows1250,
    Windows1251,
    Windows1252,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    Windows1258,
    XMacCyrillic,
    Gbk,
    Gb18030,
    Big5,
    EucJp,
    Iso2022Jp,
    ShiftJis,
    EucKr,
    Replacement,
    Utf16Be,
    Utf16Le,
    XUserDefined,
};
inline constexpr std::size_t kEncodingCount = static_cast<std::size_t>(Encoding::XUserDefined) + 1;

// The encoding's canonical name, e.g. "windows-1252" or "UTF-8".
std::string_view EncodingName(Encoding encoding);

// The encoding a label names, ignoring surrounding ASCII whitespace and ASCII letter case;
// nothing for a label the standard does not know.
std::optional<Encoding> EncodingForLabel(std::string_view label);

}  // namespace tolvane
