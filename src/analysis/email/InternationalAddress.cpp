#include "analysis/email/InternationalAddress.h"

#include <idn2.h>
#include <unictype.h>
#include <unistr.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "analysis/Ascii.h"

namespace tolvane {

namespace {

// RFC 5321: 64 bytes a user part, 255 a domain; a longer run is no address.
constexpr std::size_t kLongestUser = 64;
constexpr std::size_t kLongestDomain = 255;
// What a piece keeps of the text before the place where the next scan starts: enough to tell a
// user part of the longest length from a longer run.
constexpr std::size_t kKeptBefore = kLongestUser + 8;

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};
using IdnText = std::unique_ptr<char, FreeDeleter>;

bool IsNonAscii(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

bool HasNonAscii(std::string_view text) {
    for (const char c : text) {
        if (IsNonAscii(c)) return true;
    }
    return false;
}

// A letter, mark or digit outside ASCII.
bool IsWordCodePoint(ucs4_t c) {
    return uc_is_general_category(c, UC_CATEGORY_L) || uc_is_general_category(c, UC_CATEGORY_M) ||
           uc_is_general_category(c, UC_CATEGORY_Nd);
}

// The full stops that UTS #46 maps to ".".
bool IsWideFullStop(ucs4_t c) {
    return c == 0x3002 || c == 0xFF0E || c == 0xFF61;
}

// Whether the three bytes before `end` are a full stop that UTS #46 maps to ".".
bool IsWideFullStopBefore(const char* end) {
    return std::memcmp(end - 3, "\xE3\x80\x82", 3) == 0 ||
           std::memcmp(end - 3, "\xEF\xBC\x8E", 3) == 0 ||
           std::memcmp(end - 3, "\xEF\xBD\xA1", 3) == 0;
}

bool IsUserAscii(char c) {
    return IsAsciiAlphanumeric(c) || c == '_' || c == '-' || c == '.';
}

bool IsDomainAscii(char c) {
    return IsAsciiAlphanumeric(c) || c == '-' || c == '.';
}

// The code point that starts at `p`, and its length; 0 for a byte that starts none.
int CodePointAt(const char* p, const char* end, ucs4_t& c) {
    const int length =
        u8_mbtouc(&c, reinterpret_cast<const std::uint8_t*>(p), static_cast<std::size_t>(end - p));
    return c == 0xFFFD && !(end - p >= 3 && std::memcmp(p, "\xEF\xBF\xBD", 3) == 0) ? 0 : length;
}

// Where the run of user characters that ends at `at` begins (looked at up to one byte past the
// longest user part).
const char* UserRunStart(const char* begin, const char* at) {
    const char* start = at;
    while (start > begin && at - start <= static_cast<std::ptrdiff_t>(kLongestUser)) {
        if (!IsNonAscii(start[-1])) {
            if (!IsUserAscii(start[-1])) break;
            --start;
            continue;
        }
        // Back to the lead byte of the code point that ends here.
        const char* lead = start - 1;
        while (lead > begin && (static_cast<unsigned char>(*lead) & 0xC0) == 0x80 &&
               start - lead < 4)
            --lead;
        ucs4_t c = 0;
        if (CodePointAt(lead, start, c) != start - lead || !IsWordCodePoint(c)) break;
        start = lead;
    }
    return start;
}

// How many bytes the UTF-8 sequence that this lead byte begins takes; 0 for no lead byte.
int SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 0;
    return lead >= 0xC2 ? 2 : 0;
}

// Where the run of domain characters that begins at `from` ends; `end` itself when the run may
// go on past it (a code point cut by the end of the text read so far). An ideographic or
// full-width full stop parts labels only in a domain without an ASCII "." before it: in
// "info@bücher.de。" it ends a sentence.
const char* DomainRunEnd(const char* from, const char* end) {
    const char* p = from;
    bool asciiDot = false;
    while (p < end && p - from <= static_cast<std::ptrdiff_t>(kLongestDomain)) {
        if (!IsNonAscii(*p)) {
            if (!IsDomainAscii(*p)) break;
            asciiDot = asciiDot || *p == '.';
            ++p;
            continue;
        }
        const int expected = SequenceLength(static_cast<unsigned char>(*p));
        if (expected > end - p) return end;
        ucs4_t c = 0;
        const int length = CodePointAt(p, end, c);
        if (length <= 0 || !(IsWordCodePoint(c) || (IsWideFullStop(c) && !asciiDot))) break;
        p += length;
    }
    return p;
}

}  // namespace

bool HasInternationalDomain(std::string_view address) {
    const std::size_t at = address.rfind('@');
    const std::string_view domain = at == std::string_view::npos ? address : address.substr(at + 1);
    if (HasNonAscii(domain)) return true;
    for (std::size_t label = 0; label < domain.size();) {
        if (domain.size() - label >= 4 && EqualsIgnoringAsciiCase(domain.substr(label, 4), "xn--"))
            return true;
        const std::size_t dot = domain.find('.', label);
        if (dot == std::string_view::npos) break;
        label = dot + 1;
    }
    return false;
}

std::optional<std::string> AsciiDomainName(std::string_view domain) {
    if (domain.empty()) return std::nullopt;
    const std::string text(domain);
    char* ascii = nullptr;
    if (idn2_to_ascii_8z(text.c_str(), &ascii, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT) != IDN2_OK) {
        return std::nullopt;
    }
    const IdnText owned(ascii);
    std::string name(ascii);
    for (char& c : name)
        c = ToAsciiLower(c);
    return name;
}

std::optional<std::string> WithUnicodeDomain(std::string_view address) {
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    const auto ascii = AsciiDomainName(address.substr(at + 1));
    if (!ascii) return std::nullopt;
    char* unicode = nullptr;
    if (idn2_to_unicode_8z8z(ascii->c_str(), &unicode, 0) != IDN2_OK) return std::nullopt;
    const IdnText owned(unicode);
    std::string result(address.substr(0, at + 1));
    result.append(unicode);
    return result;
}

InternationalAddressScanner::InternationalAddressScanner(OnCandidate onCandidate)
    : onCandidate_(std::move(onCandidate)) {
}

void InternationalAddressScanner::Scan(std::string_view text) {
    Reset();
    buffer_.assign(text);
    ScanBuffer(true);
    Reset();
}

void InternationalAddressScanner::Feed(std::string_view chunk) {
    buffer_.append(chunk);
    ScanBuffer(false);
    // Keep what a later "@" may still need: the user part before it, or a candidate that waits.
    const std::size_t keep = std::min(buffer_.size(), buffer_.size() - scanFrom_ + kKeptBefore);
    const std::size_t drop = buffer_.size() - keep;
    buffer_.erase(0, drop);
    scanFrom_ -= std::min(scanFrom_, drop);
}

void InternationalAddressScanner::Finish() {
    ScanBuffer(true);
    Reset();
}

void InternationalAddressScanner::Reset() {
    buffer_.clear();
    scanFrom_ = 0;
}

void InternationalAddressScanner::ScanBuffer(bool finished) {
    const char* const begin = buffer_.data();
    const char* const end = begin + buffer_.size();
    const char* p = begin + scanFrom_;
    while (p < end) {
        const void* found = std::memchr(p, '@', static_cast<std::size_t>(end - p));
        if (found == nullptr) {
            p = end;
            break;
        }
        const char* const at = static_cast<const char*>(found);
        const char* const domainEnd = DomainRunEnd(at + 1, end);
        if (domainEnd == end && !finished) {
            // The domain may go on in the next piece.
            p = at;
            break;
        }
        const char* userStart = UserRunStart(begin, at);
        const bool userFits = at - userStart <= static_cast<std::ptrdiff_t>(kLongestUser);
        while (userStart < at && *userStart == '.')
            ++userStart;
        // A sentence's full stop after the domain is none of it.
        const char* trimmedEnd = domainEnd;
        for (;;) {
            if (trimmedEnd > at + 1 && (trimmedEnd[-1] == '.' || trimmedEnd[-1] == '-')) {
                --trimmedEnd;
            } else if (trimmedEnd - at > 3 && IsWideFullStopBefore(trimmedEnd)) {
                trimmedEnd -= 3;
            } else {
                break;
            }
        }
        const std::string_view candidate(userStart,
                                         static_cast<std::size_t>(trimmedEnd - userStart));
        if (userFits && userStart < at && trimmedEnd > at + 1 && HasNonAscii(candidate))
            onCandidate_(candidate);
        p = at + 1;
    }
    scanFrom_ = static_cast<std::size_t>(p - begin);
}

}  // namespace tolvane
