/*
 * Turns a Retry-After header value into a wait. A value of digits alone is a count of seconds;
 * anything else is parsed as an HTTP date and measured against the caller's clock. BusyRetryWaitMs
 * uses that wait when there is one, else a doubling back-off, and caps either at
 * kLongestRetryWaitMs.
 */
#include "engine/RetryAfter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "analysis/Ascii.h"

namespace tolvane {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};

// Days from 1970-01-01 to the date in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // January and February count as months 11 and 12 of the previous year, so every year starts in
    // March and any leap day falls at its end. A trace of 1970-01-01 gives 0.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// Reads the words of a date: runs of letters or digits, with ":" kept inside a time.
std::vector<std::string> DateWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        // Every other character, such as ',', '-', or a space, ends a word. This is how
        // "06-Nov-94" splits into three words.
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == ':') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::optional<unsigned> Number(std::string_view word) {
    // At most four digits are read, so the value stays at or below 9999 and cannot overflow.
    if (word.empty() || word.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

std::optional<unsigned> Month(std::string_view word) {
    const std::string lowered = AsciiLowered(word);
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (lowered == kMonths[i]) return static_cast<unsigned>(i + 1);
    }
    return std::nullopt;
}

// The seconds since the epoch of an HTTP date in any of its three forms: after the weekday,
// IMF-fixdate has "day month year time", RFC 850 "day-month-yy time" and asctime "month day
// time year"; the words are the same, in another order.
std::optional<std::int64_t> HttpDateSeconds(std::string_view text) {
    std::vector<std::string> words = DateWords(text);
    // The weekday plus day, month, year and time make five words at least. The first word is
    // dropped as the weekday without being checked.
    if (words.size() < 5) return std::nullopt;
    words.erase(words.begin());  // the weekday
    std::optional<unsigned> day, month, year;
    std::string time;
    for (const std::string& word : words) {
        if (word.find(':') != std::string::npos) {
            time = word;
        } else if (std::optional<unsigned> named = Month(word); named && !month) {
            month = named;
        } else if (std::optional<unsigned> number = Number(word);
                   number && !day && word.size() <= 2) {
            day = number;
        } else if (number && !year) {
            // A two-digit year below 70 goes to the 2000s and the rest to the 1900s: "05" becomes
            // 2005 and "94" becomes 1994. Four-digit years are kept as they are.
            year = *number < 70 ? *number + 2000 : (*number < 100 ? *number + 1900 : *number);
        }
    }
    // The time must be exactly "hh:mm:ss". A word with no ':', no month and no number, such as
    // "GMT", is passed over.
    if (!day || !month || !year || time.size() != 8 || time[2] != ':' || time[5] != ':') {
        return std::nullopt;
    }
    const std::optional<unsigned> hours = Number(time.substr(0, 2));
    const std::optional<unsigned> minutes = Number(time.substr(3, 2));
    const std::optional<unsigned> seconds = Number(time.substr(6, 2));
    // 60 seconds is let through as a leap second. The day is only checked against 31, whatever the
    // month.
    if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 60 ||
        *day < 1 || *day > 31) {
        return std::nullopt;
    }
    return DaysFromCivil(*year, *month, *day) * 86400 + *hours * 3600 + *minutes * 60 + *seconds;
}

}  // namespace

std::optional<std::uint64_t> RetryAfterSeconds(std::string_view value,
                                               std::int64_t nowUnixSeconds) {
    const std::string_view trimmed = TrimAsciiWhitespace(value);
    if (trimmed.empty()) return std::nullopt;
    // Only bare digits count as seconds. "+5", "-1" and "1.5" go to the date parser, fail there,
    // and give nothing.
    if (std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Anything past a day is as good as "very long"; the wait is capped far below it.
        if (trimmed.size() > 9) return std::uint64_t{999999999};
        return std::stoull(std::string(trimmed));
    }
    const std::optional<std::int64_t> date = HttpDateSeconds(trimmed);
    if (!date) return std::nullopt;
    // A date at or before now gives 0, so the page may be tried again at once.
    return *date > nowUnixSeconds ? static_cast<std::uint64_t>(*date - nowUnixSeconds) : 0;
}

std::uint32_t BusyRetryWaitMs(std::string_view retryAfter, int retry, std::int64_t nowUnixSeconds) {
    if (const std::optional<std::uint64_t> asked = RetryAfterSeconds(retryAfter, nowUnixSeconds)) {
        // The asked seconds become milliseconds; even 999999999 s times 1000 fits in 64 bits
        // before the cap. For example, "30" gives 30000 ms and "600" is capped to 120000 ms.
        return static_cast<std::uint32_t>(
            std::min<std::uint64_t>(*asked * 1000, kLongestRetryWaitMs));
    }
    std::uint64_t wait = kFirstRetryWaitMs;
    // With no usable value the wait doubles per retry: retry 1 waits 5000 ms, retry 2 waits 10000
    // ms and retry 3 waits 20000 ms. Doubling stops once the cap is reached.
    for (int i = 1; i < retry && wait < kLongestRetryWaitMs; ++i)
        wait *= 2;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(wait, kLongestRetryWaitMs));
}

}  // namespace tolvane
