#include "analysis/email/EmailPattern.h"

#include <array>
#include <cstring>

namespace tolvane {

namespace {

enum CharClass : unsigned char { kOther = 0, kLabel = 1, kDot = 2 };

// kLabel: the domain-label characters [_a-zA-Z0-9-]; the user part also allows the dot.
constexpr std::array<unsigned char, 256> MakeClassTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = kLabel;
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = kLabel;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = kLabel;
    table['_'] = kLabel;
    table['-'] = kLabel;
    table['.'] = kDot;
    return table;
}

constexpr std::array<unsigned char, 256> kClass = MakeClassTable();

inline unsigned char ClassOf(const char* p) {
    return kClass[static_cast<unsigned char>(*p)];
}

// End of the run of label characters that starts at p.
inline const char* SkipLabel(const char* p, const char* end) {
    while (p < end && ClassOf(p) == kLabel)
        ++p;
    return p;
}

// End of the domain that begins right after an "@" at `at`, or nullptr when fewer than two
// labels follow. Greedy: every "." followed by a label character extends the domain.
const char* DomainEnd(const char* at, const char* end) {
    const char* p = SkipLabel(at + 1, end);
    if (p == at + 1) return nullptr;
    const char* matchEnd = nullptr;
    while (p + 1 < end && *p == '.' && ClassOf(p + 1) == kLabel) {
        p = SkipLabel(p + 2, end);
        matchEnd = p;
    }
    return matchEnd;
}

}  // namespace

std::optional<EmailMatch> EmailPattern::FindNext(std::string_view text, std::size_t from) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* const floor = begin + from;
    const char* cursor = floor;
    while (cursor < end) {
        const void* found = std::memchr(cursor, '@', static_cast<std::size_t>(end - cursor));
        if (found == nullptr) break;
        const char* at = static_cast<const char*>(found);
        // The user part is the run of user characters before the "@"; an earlier start would
        // need an earlier "@", which the previous round already tried.
        const char* start = at;
        while (start > floor && ClassOf(start - 1) != kOther)
            --start;
        if (start < at) {
            if (const char* domainEnd = DomainEnd(at, end)) {
                return EmailMatch{static_cast<std::size_t>(start - begin),
                                  static_cast<std::size_t>(domainEnd - begin)};
            }
        }
        cursor = at + 1;
    }
    return std::nullopt;
}

bool EmailPattern::MatchesWhole(std::string_view text) {
    auto match = FindNext(text, 0);
    return match && match->begin == 0 && match->end == text.size();
}

}  // namespace tolvane
