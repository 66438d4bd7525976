#include "sources/ForeignArchiveFormat.h"

#include "analysis/Ascii.h"

namespace tolvane {

namespace {

using namespace std::string_view_literals;

struct Signature {
    std::string_view bytes;
    const char* name;
};

// The magic numbers each format's own description gives for the first bytes of a file.
constexpr Signature kSignatures[] = {
    {"\x28\xB5\x2F\xFD"sv, "zstd-compressed data"},        // RFC 8878 §3.1.1
    {"\x04\x22\x4D\x18"sv, "LZ4-compressed data"},         // LZ4 frame format
    {"\x02\x21\x4C\x18"sv, "LZ4-compressed data"},         // LZ4 legacy frame
    {"\xFD\x37\x7A\x58\x5A\x00"sv, "xz-compressed data"},  // .xz file format §2.1.1.1
    {"PK\x03\x04"sv, "a ZIP archive (a WACZ file, say)"},  // APPNOTE 4.3.7
    {"filedesc://"sv, "an ARC file"},                      // the ARC version block
};

// bzip2: "BZh", the block size '1' to '9', then the magic of a first block (the digits of pi)
// or of the end of an empty stream (those of the square root of pi).
bool IsBzip2(std::string_view start) {
    if (start.size() < 10 || !start.starts_with("BZh") || start[3] < '1' || start[3] > '9')
        return false;
    const std::string_view magic = start.substr(4, 6);
    return magic == "\x31\x41\x59\x26\x53\x59"sv || magic == "\x17\x72\x45\x38\x50\x90"sv;
}

// zstd and LZ4 both have skippable frames, magic 0x184D2A50 to 0x184D2A5F little-endian; a
// zstd-compressed WARC file (.warc.zst) begins with one that holds its dictionary.
bool IsSkippableFrame(std::string_view start) {
    return start.size() >= 4 && (static_cast<unsigned char>(start[0]) & 0xF0) == 0x50 &&
           start.substr(1, 3) == "\x2A\x4D\x18"sv;
}

}  // namespace

std::optional<std::string> ForeignArchiveFormat(std::string_view start) {
    for (const Signature& signature : kSignatures) {
        if (start.starts_with(signature.bytes)) return signature.name;
    }
    if (IsSkippableFrame(start)) return "a zstd or LZ4 skippable frame";
    if (IsBzip2(start)) return "bzip2-compressed data";
    // Another WARC version: the drafts before 1.0 (0.17, 0.18) that old crawlers wrote.
    constexpr std::string_view kWarc = "WARC/";
    if (start.size() >= kWarc.size() + 2 && start.starts_with(kWarc) &&
        !start.substr(kWarc.size()).starts_with("1.")) {
        std::size_t end = kWarc.size();
        while (end < start.size() && (IsAsciiDigit(start[end]) || start[end] == '.'))
            ++end;
        if (end == kWarc.size()) return std::nullopt;
        return "a " + std::string(start.substr(0, end)) + " file";
    }
    return std::nullopt;
}

}  // namespace tolvane
