#include "analysis/MessageText.h"

#include <algorithm>

namespace tolvane {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string QuotedInMessage(std::string_view text) {
    return QuotedInMessage(text, text.size());
}

std::string QuotedInMessage(std::string_view start, std::uint64_t wholeLength) {
    const std::string_view text = start;
    if (wholeLength <= kLongestQuote && text.size() == wholeLength) return std::string(text);
    std::size_t cut = std::min(kLongestQuote, text.size());
    // Back to the first byte of the character the cut falls in, so no half character shows.
    while (cut > 0 && cut < text.size() && IsContinuationByte(text[cut]))
        --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(wholeLength) + " bytes)";
}

}  // namespace tolvane
