#include "analysis/email/AddressInText.h"

#include <array>
#include <cstdint>

namespace tolvane {

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

struct CodeRange {
    std::uint32_t first;
    std::uint32_t last;
};

// The letters (and the combining marks that go on them) of the alphabets written with spaces
// between words: a user part in one of them does not stop at the letter. Scripts written
// without spaces (Chinese, Japanese, Thai) put an address straight after a word, so a letter of
// theirs before an ASCII address is left out.
constexpr CodeRange kLetterRanges[] = {
    {0x00AA, 0x00AA}, {0x00B5, 0x00B5}, {0x00BA, 0x00BA}, {0x00C0, 0x00D6},
    {0x00D8, 0x00F6}, {0x00F8, 0x036F},  // Latin Extended-A/B, IPA, modifier letters, combining
                                         // marks
    {0x0370, 0x037D}, {0x037F, 0x0386}, {0x0388, 0x03FF},  // Greek without its punctuation
    {0x0400, 0x0481}, {0x048A, 0x052F},                    // Cyrillic
    {0x0531, 0x0556}, {0x0561, 0x0587},                    // Armenian
    {0x05D0, 0x05EA},                                      // Hebrew
    {0x0621, 0x064A},                                      // Arabic
    {0x10A0, 0x10FF},                                      // Georgian
    {0x1E00, 0x1FBC},  // Latin Extended Additional, Greek Extended
};

bool IsSpacedAlphabetLetter(std::uint32_t code) {
    for (const CodeRange& range : kLetterRanges) {
        if (code >= range.first && code <= range.last) return true;
    }
    return false;
}

// The up to four bytes before text[at], the nearest first; count says how many there are.
struct Lookback {
    std::array<unsigned char, 4> bytes{};
    std::size_t count = 0;
};

Lookback BytesBefore(std::string_view before, std::string_view text, std::size_t at) {
    Lookback back;
    while (back.count < back.bytes.size()) {
        const std::size_t distance = back.count + 1;
        if (distance <= at) {
            back.bytes[back.count] = static_cast<unsigned char>(text[at - distance]);
        } else if (distance - at <= before.size()) {
            back.bytes[back.count] =
                static_cast<unsigned char>(before[before.size() - (distance - at)]);
        } else {
            break;
        }
        ++back.count;
    }
    return back;
}

// Whether the character that ends right before the match is a letter outside ASCII: read as
// UTF-8, or, where the bytes are no UTF-8, as a byte of a single-byte character set, whose
// upper half (0xC0 to 0xFF) is letters in the Latin, Cyrillic and Greek ones.
bool LetterOutsideAsciiBefore(const Lookback& back) {
    if (back.count == 0 || back.bytes[0] < 0x80) return false;
    const unsigned char last = back.bytes[0];
    if (last >= 0xC0) return last != 0xD7 && last != 0xF7;
    for (std::size_t length = 2; length <= back.count; ++length) {
        const unsigned char lead = back.bytes[length - 1];
        if ((lead & 0xC0) == 0x80) continue;
        const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (expected != length) return false;
        std::uint32_t code = lead & (0x7F >> length);
        for (std::size_t i = length - 1; i > 0; --i)
            code = (code << 6) | (back.bytes[i - 1] & 0x3F);
        return IsSpacedAlphabetLetter(code);
    }
    return false;
}

}  // namespace

std::optional<EmailMatch> AddressInText(std::string_view before, std::string_view text,
                                        EmailMatch match) {
    const Lookback back = BytesBefore(before, text, match.begin);
    if (LetterOutsideAsciiBefore(back)) return std::nullopt;
    if (back.count > 0 && back.bytes[0] == '%' && IsHexDigit(text[match.begin]) &&
        IsHexDigit(text[match.begin + 1])) {
        match.begin += 2;
        if (text[match.begin] == '@') return std::nullopt;
    }
    return match;
}

}  // namespace tolvane
