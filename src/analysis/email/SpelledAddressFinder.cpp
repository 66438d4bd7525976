#include "analysis/email/SpelledAddressFinder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "analysis/Ascii.h"
#include "analysis/email/EmailPattern.h"
#include "analysis/html/ByteScan.h"
#include "analysis/lists/PublicSuffixList.h"

namespace tolvane {

namespace {

// No address has a longer user part or domain; a longer word is no part of one.
constexpr std::size_t kLongestWord = 255;

// What the scan of a piece needs to know of a byte.
enum ByteClass : std::uint8_t { kSpace = 1, kAtSign = 2, kUnderscore = 4 };
constexpr std::array<std::uint8_t, 256> kByteClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (const char c : std::string_view("\t\n\f\r "))
        classes[static_cast<unsigned char>(c)] = kSpace;
    classes['@'] = kAtSign;
    classes['_'] = kUnderscore;
    return classes;
}();

std::uint8_t ClassOf(char c) {
    return kByteClasses[static_cast<unsigned char>(c)];
}

bool IsLabelByte(char c) {
    return IsAsciiAlphanumeric(c) || c == '-' || c == '_';
}

bool IsUserByte(char c) {
    return IsLabelByte(c) || c == '.';
}

bool IsSpelledAt(std::string_view word) {
    return word == "@" || EqualsIgnoringAsciiCase(word, "at");
}

// Words that stand before a bare "at" in prose ("find us at example dot com", "look at
// example dot com"), where the "at" names a place, not a mailbox.
bool IsProseBeforeAt(std::string_view word) {
    for (const std::string_view prose :
         {"i",    "me",   "we",    "us",     "you",       "he",     "him",    "she",     "her",
          "it",   "they", "them",  "one",    "look",      "looks",  "looked", "looking", "find",
          "meet", "see",  "visit", "arrive", "available", "online", "live",   "located", "based",
          "stop", "shop", "buy",   "order",  "only",      "now",    "here",   "there",   "is",
          "are",  "was",  "were",  "be",     "and",       "or",     "but"}) {
        if (EqualsIgnoringAsciiCase(word, prose)) return true;
    }
    return false;
}

// 0 for no dot word, 1 for ".", 2 for a spelled one.
int DotWordKind(std::string_view word) {
    if (word == ".") return 1;
    return EqualsIgnoringAsciiCase(word, "dot") || EqualsIgnoringAsciiCase(word, "d0t") ? 2 : 0;
}

// The run of user bytes that ends the text ("(info" gives "info").
std::string_view TrailingUserRun(std::string_view text) {
    std::size_t start = text.size();
    while (start > 0 && IsUserByte(text[start - 1]))
        --start;
    return text.substr(start);
}

// The user part that a word gives the "at" after it: its last run of user bytes, unless that is
// the domain of an address ('"email":"info' gives "info", "anna@example.org" nothing).
std::string_view UserPartBeforeAt(std::string_view word) {
    const std::string_view run = TrailingUserRun(word);
    if (run.size() < word.size() && word[word.size() - run.size() - 1] == '@') return {};
    return run;
}

// The run of label bytes (and dots, when allowed) that begins the text.
std::size_t LeadingLabelRun(std::string_view text, bool dots) {
    std::size_t end = 0;
    while (end < text.size() && (IsLabelByte(text[end]) || (dots && text[end] == '.')))
        ++end;
    return end;
}

// Finds `needle` (lower case) in the text without regard to letter case.
std::size_t FindFolded(std::string_view text, std::string_view needle, std::size_t from = 0) {
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (EqualsIgnoringAsciiCase(text.substr(i, needle.size()), needle)) return i;
    }
    return std::string_view::npos;
}

}  // namespace

SpelledAddressFinder::SpelledAddressFinder(OnAddress onAddress) : onAddress_(std::move(onAddress)) {
}

void SpelledAddressFinder::Feed(std::string_view text, std::span<const std::size_t> breaks) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    pieceBegin_ = begin;
    pieceEnd_ = end;
    breaks_ = breaks;
    nextAtSign_ = nextUnderscore_ = nextDotWord_ = nullptr;
    dotPartFor_ = dotPartStart_ = nullptr;
    breakCursor_ = 0;
    lastWordEnd_ = begin;
    const char* p = begin;
    if (!word_.empty() || wordTooLong_) {
        // The word the last piece ended in goes on.
        const char* q = p;
        while (q < end && ClassOf(*q) != kSpace)
            ++q;
        HoldWord(std::string_view(p, static_cast<std::size_t>(q - p)));
        if (q == end) return;
        EndHeldWord();
        lastWordEnd_ = q;
        p = q + 1;
    }
    while (p < end) {
        if (step_ != Step::Idle) {
            const char* word = p;
            while (word < end && ClassOf(*word) == kSpace)
                ++word;
            if (word == end) break;
            if (BreakBetween(lastWordEnd_, word)) {
                // No address reaches across a break.
                Judge();
                previous_ = {};
                p = word;
                continue;
            }
            p = TakeNextWord(word, end);
            continue;
        }
        // Only a word with "@" or "_" in it, or an "at", can begin a form: the words between
        // are passed over, and only the last of them is kept, for an "at" after it.
        const char* trigger = NextTriggerWord(p, end);
        if (trigger == end) {
            KeepTail(p, end);
            break;
        }
        if (*trigger == '@' || *trigger == '_') {
            const char* wordEnd = trigger;
            while (wordEnd < end && ClassOf(*wordEnd) != kSpace)
                ++wordEnd;
            const bool startsWord = trigger == pieceBegin_ || ClassOf(trigger[-1]) == kSpace;
            if (*trigger == '@' && !startsWord && wordEnd < end &&
                std::memchr(trigger, '.', static_cast<std::size_t>(wordEnd - trigger)) != nullptr) {
                // Most words with an "@" are addresses whose domain has its dots: nothing to
                // finish, but the word's end may be the user part of an "at" after it
                // ('"email":"x@y.z","alt":"cy at'), which the text from the "@" on tells.
                previous_ = std::string_view(trigger, static_cast<std::size_t>(wordEnd - trigger));
                lastWordEnd_ = wordEnd;
                p = wordEnd + 1;
                continue;
            }
            while (trigger > p && ClassOf(trigger[-1]) != kSpace)
                --trigger;
        }
        // Only an "at" or "@" reads the word before it.
        if (*trigger == '@' || (*trigger | 0x20) == 'a') KeepLastWordBefore(p, trigger);
        p = TakeNextWord(trigger, end);
    }
    // A break after the last word ends what is held.
    if (!breaks.empty() && begin + breaks.back() >= lastWordEnd_ && word_.empty()) Break();
    // A view of this piece must not outlive it.
    if (previous_.data() >= begin && previous_.data() < end) {
        previousHeld_.assign(previous_);
        previous_ = previousHeld_;
    }
    breaks_ = {};
}

// Whether a break of the piece lies between the end of one word and the start of another. The
// words are asked about in the order they stand, so a cursor moves on through the breaks.
bool SpelledAddressFinder::BreakBetween(const char* from, const char* to) {
    const auto offset = static_cast<std::size_t>(from - pieceBegin_);
    if (breakCursor_ > 0 && breaks_[breakCursor_ - 1] >= offset) {
        breakCursor_ = static_cast<std::size_t>(
            std::lower_bound(breaks_.begin(), breaks_.end(), offset) - breaks_.begin());
    }
    while (breakCursor_ < breaks_.size() && breaks_[breakCursor_] < offset)
        ++breakCursor_;
    return breakCursor_ < breaks_.size() && pieceBegin_ + breaks_[breakCursor_] <= to;
}

const char* SpelledAddressFinder::TakeNextWord(const char* p, const char* end) {
    while (p < end && ClassOf(*p) == kSpace)
        ++p;
    const char* q = p;
    while (q < end && ClassOf(*q) != kSpace)
        ++q;
    const std::string_view word(p, static_cast<std::size_t>(q - p));
    if (q == end) {
        HoldWord(word);
        return end;
    }
    if (word.size() > kLongestWord) {
        Judge();
        previous_ = {};
    } else {
        TakeWord(word);
    }
    lastWordEnd_ = q;
    return q + 1;
}

// The start of the first word in [p, end) that holds "@" or "_" or is "at", or end. `p` is
// the start of a word or white space.
const char* SpelledAddressFinder::NextTriggerWord(const char* p, const char* end) {
    // Looked for up to the end of the piece, once for all its parts.
    if (nextAtSign_ == nullptr || nextAtSign_ < p) {
        const void* found = std::memchr(p, '@', static_cast<std::size_t>(pieceEnd_ - p));
        nextAtSign_ = found != nullptr ? static_cast<const char*>(found) : pieceEnd_;
    }
    if (nextUnderscore_ == nullptr || nextUnderscore_ < p) {
        const void* found = std::memchr(p, '_', static_cast<std::size_t>(pieceEnd_ - p));
        nextUnderscore_ = found != nullptr ? static_cast<const char*>(found) : pieceEnd_;
    }
    const char* limit = std::min({nextAtSign_, nextUnderscore_, end});
    // A bare "at" before it counts only with a "dot" after it in the same part, and "dot" is
    // rare: so the dots are looked for first, and an "at" only before each of them. The end of
    // the piece stands for a dot that the next piece may bring. An "at" word ends before the
    // word of the "@" or "_" begins, so the search may stop at the byte itself.
    const char* const searchEnd = limit;
    for (const char* from = p; from < searchEnd;) {
        if (nextDotWord_ == nullptr || nextDotWord_ < from) {
            nextDotWord_ = html::FindDotWord(from, pieceEnd_);
        }
        const char* const dot = nextDotWord_;
        if (dotPartStart_ == nullptr || dotPartFor_ != dot) {
            dotPartFor_ = dot;
            dotPartStart_ = PartStartOf(dot);
        }
        const char* const partStart = dotPartStart_;
        if (const char* at = FindBareAt(std::max(from, partStart), std::min(dot, searchEnd)))
            return at;
        if (dot >= searchEnd) break;
        from = dot + 3;
    }
    return limit;
}

// The first "at" that stands as a word in [from, to), in any letter case, or nullptr.
const char* SpelledAddressFinder::FindBareAt(const char* from, const char* to) const {
    for (const char* q = from; q < to; ++q) {
        q = html::FindFoldedPair(q, to + 1 < pieceEnd_ ? to + 1 : pieceEnd_, 'a', 't');
        if (q >= to) break;
        const bool startsWord = q == pieceBegin_ || ClassOf(q[-1]) == kSpace;
        const bool endsWord = q + 2 == pieceEnd_ || ClassOf(q[2]) == kSpace;
        if (startsWord && endsWord) return q;
    }
    return nullptr;
}

// Where the part that holds `position` begins: after the last break before it.
const char* SpelledAddressFinder::PartStartOf(const char* position) const {
    const auto after = std::upper_bound(breaks_.begin(), breaks_.end(),
                                        static_cast<std::size_t>(position - pieceBegin_));
    return after == breaks_.begin() ? pieceBegin_ : pieceBegin_ + *std::prev(after);
}

// Keeps the last whole word of [from, to) as the word before, and holds a word that runs to the
// end of the piece.
void SpelledAddressFinder::KeepLastWordBefore(const char* from, const char* to) {
    const char* wordEnd = to;
    while (wordEnd > from && ClassOf(wordEnd[-1]) == kSpace)
        --wordEnd;
    if (wordEnd == from) {
        // No word between: the word before is the one kept, unless a break came since.
        if (BreakBetween(lastWordEnd_, to)) previous_ = {};
        return;
    }
    const char* wordStart = wordEnd;
    while (wordStart > from && ClassOf(wordStart[-1]) != kSpace)
        --wordStart;
    const std::string_view word(wordStart, static_cast<std::size_t>(wordEnd - wordStart));
    previous_ = word.size() > kLongestWord || BreakBetween(wordEnd, to) ? std::string_view() : word;
    lastWordEnd_ = wordEnd;
}

// The rest of the piece holds no form: its last word is held when the piece ends inside it,
// since the next piece may go on with it, and the word before is kept.
void SpelledAddressFinder::KeepTail(const char* from, const char* end) {
    const char* tailStart = end;
    while (tailStart > from && ClassOf(tailStart[-1]) != kSpace)
        --tailStart;
    HoldWord(std::string_view(tailStart, static_cast<std::size_t>(end - tailStart)));
    KeepLastWordBefore(from, tailStart);
}

void SpelledAddressFinder::HoldWord(std::string_view part) {
    const std::size_t room = kLongestWord - std::min(word_.size(), kLongestWord);
    if (part.size() > room) wordTooLong_ = true;
    word_.append(part.substr(0, std::min(part.size(), room)));
}

void SpelledAddressFinder::EndHeldWord() {
    if (word_.empty() && !wordTooLong_) return;
    if (wordTooLong_) {
        Judge();
        previous_ = {};
    } else {
        TakeWord(word_);
        if (previous_.data() == word_.data()) {
            previousHeld_ = word_;
            previous_ = previousHeld_;
        }
    }
    word_.clear();
    wordTooLong_ = false;
}

void SpelledAddressFinder::Break() {
    EndHeldWord();
    Judge();
    previous_ = {};
}

void SpelledAddressFinder::Reset() {
    word_.clear();
    wordTooLong_ = false;
    previous_ = {};
    step_ = Step::Idle;
    local_.clear();
    domain_.clear();
    spelledAt_ = spelledDot_ = false;
}

void SpelledAddressFinder::TakeWord(std::string_view word) {
    if (word.size() <= 3) {
        bool taken = false;
        TakeSeparator(word, taken);
        if (taken) return;
    }
    if (step_ == Step::AfterAt || step_ == Step::AfterDot) {
        TakeLabel(word);
        return;
    }
    Judge();
    TakeNewWord(word);
}

void SpelledAddressFinder::TakeSeparator(std::string_view word, bool& taken) {
    taken = true;
    if (IsSpelledAt(word)) {
        const bool spelled = word != "@";
        if (step_ == Step::Idle) {
            const std::string_view user = UserPartBeforeAt(previous_);
            if (!user.empty()) {
                local_.assign(user);
                step_ = Step::AfterAt;
                spelledAt_ = spelled;
                previous_ = {};
                return;
            }
        }
        Judge();
        previous_ = {};
        return;
    }
    if (const int dot = DotWordKind(word)) {
        if (step_ == Step::InDomain) {
            step_ = Step::AfterDot;
            spelledDot_ = spelledDot_ || dot == 2;
            return;
        }
        Judge();
        previous_ = {};
        return;
    }
    taken = false;
}

// A word that may begin an address: the user part of a following "at", or an address whose
// domain the next words may finish ("info@site dot com").
void SpelledAddressFinder::TakeNewWord(std::string_view word) {
    previous_ = word;
    const std::size_t at = word.find('@');
    if (at == std::string_view::npos) {
        if (word.find('_') != std::string_view::npos) FindUnderscoreForm(word);
        return;
    }
    const std::string_view after = word.substr(at + 1);
    const std::size_t label = LeadingLabelRun(after, false);
    const std::string_view user = TrailingUserRun(word.substr(0, at));
    if (user.empty() || label == 0 || label != after.size()) return;
    local_.assign(user);
    domain_.assign(after);
    step_ = Step::InDomain;
    previous_ = {};
}

void SpelledAddressFinder::TakeLabel(std::string_view word) {
    const std::size_t run = LeadingLabelRun(word, step_ == Step::AfterAt);
    if (run == 0) {
        Judge();
        TakeNewWord(word);
        return;
    }
    if (step_ == Step::AfterDot) domain_ += '.';
    domain_.append(word.substr(0, run));
    step_ = Step::InDomain;
    // Punctuation after the label ends the address.
    if (run != word.size()) {
        Judge();
        previous_ = {};
    }
}

// Ends the address being read: it is reported when it is one. A trailing spelled dot is left
// out ("info at site dot com dot").
void SpelledAddressFinder::Judge() {
    if (step_ == Step::Idle) return;
    const bool hasDomain = step_ == Step::InDomain || step_ == Step::AfterDot;
    const bool dotted = domain_.find('.') != std::string::npos;
    // The prose test comes last: it is the dearest, and most "at"s fail before it.
    if (hasDomain && dotted && (!spelledAt_ || (spelledDot_ && !IsProseBeforeAt(local_)))) {
        Report(local_, domain_);
    }
    step_ = Step::Idle;
    local_.clear();
    domain_.clear();
    spelledAt_ = spelledDot_ = false;
}

// "info_at_site_dot_com": one word, no "@" in it.
void SpelledAddressFinder::FindUnderscoreForm(std::string_view word) {
    const std::size_t at = FindFolded(word, "_at_");
    if (at == std::string_view::npos) return;
    const std::string_view user = TrailingUserRun(word.substr(0, at));
    std::string domain;
    std::string_view rest = word.substr(at + 4);
    for (;;) {
        const std::size_t dot = std::min(FindFolded(rest, "_dot_"), FindFolded(rest, "_d0t_"));
        if (dot == std::string_view::npos) break;
        domain.append(rest.substr(0, dot));
        domain += '.';
        rest = rest.substr(dot + 5);
    }
    domain.append(rest);
    domain.resize(LeadingLabelRun(domain, true));
    while (!domain.empty() && domain.back() == '.')
        domain.pop_back();
    if (!user.empty() && domain.find('.') != std::string::npos) Report(user, domain);
}

void SpelledAddressFinder::Report(std::string_view local, std::string_view domain) {
    const std::size_t lastDot = domain.rfind('.');
    if (local.empty() || lastDot == std::string_view::npos) return;
    if (!IsPublicTopLevelDomain(domain.substr(lastDot + 1))) return;
    candidate_.assign(local);
    candidate_ += '@';
    candidate_.append(domain);
    if (EmailPattern::MatchesWhole(candidate_)) onAddress_(candidate_);
}

}  // namespace tolvane
