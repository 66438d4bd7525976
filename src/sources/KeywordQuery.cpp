/*
 * Turns the keyword tab's fields into a search query and, with the selected engine profile, into
 * the list of result-page addresses. BuildResultPages reads three integers from the profile,
 * builds the query, and puts it and a "@@@" page marker into the profile's url. GenerateLinks then
 * numbers the pages. A bad number, or a linksonpage of 0, gives a ProfileFailure instead.
 */
#include "sources/KeywordQuery.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "analysis/TextHelpers.h"
#include "sources/EngineProfiles.h"
#include "sources/LinkGenerator.h"

namespace tolvane {

namespace {

std::vector<std::string> Tokens(const std::string& field) {
    static const ByteSet separators(" ,");
    std::vector<std::string> tokens;
    SplitWords(field, separators, tokens);
    return tokens;
}

// A decimal integer with an optional sign, nothing else.
std::optional<int> ParseInteger(std::string_view text) {
    // from_chars takes a leading '-' but not '+', so the '+' is removed here; a lone "+" is left
    // empty and rejected.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // Out-of-range values and trailing text such as "10 " are rejected.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// numerator / denominator rounded to the nearest integer, halves to the even neighbour, without
// the real division's rounding errors. The denominator is not 0.
std::int64_t RoundedQuotient(std::int64_t numerator, std::int64_t denominator) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Integer division truncates toward zero, so a negative remainder is moved up to make the
    // quotient a floor: -7/2 gives -3 remainder -1, corrected to -4 remainder 1.
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    if (remainder < 0) {
        --quotient;
        remainder += denominator;
    }
    const std::int64_t twice = 2 * remainder;
    // Halves go to the even neighbour: 250/100 is 2 remainder 50, and 2 is even, so 2; 350/100 is
    // 3 remainder 50, so 4.
    if (twice > denominator || (twice == denominator && quotient % 2 != 0)) ++quotient;
    return quotient;
}

}  // namespace

int PagesWanted(int pagesWantedItem) {
    // Items outside 0..9 are clamped, so -1 gives 100 and 12 gives 1000.
    return (std::clamp(pagesWantedItem, 0, 9) + 1) * 100;
}

std::string BuildKeywordQuery(const KeywordFields& fields) {
    std::string query;
    for (const std::string& token : Tokens(fields.allWords)) {
        query += '+';
        query += token;
    }
    if (!query.empty()) query.erase(0, 1);

    // The site text is measured trimmed but put in as typed.
    if (TrimControlAndSpace(fields.siteText).size() > 3)
        query = "site:" + fields.siteText + "+" + query;

    if (!fields.exactPhrase.empty())
        query += "+%22" + ReplaceChar(' ', '+', fields.exactPhrase) + "%22";

    std::string anyWords;
    for (const std::string& token : Tokens(fields.anyWords)) {
        anyWords += '+';
        anyWords += token;
        anyWords += "+OR";
    }
    // Removes the trailing "+OR", so tokens a and b give "+a+OR+b".
    if (!anyWords.empty()) anyWords.erase(anyWords.size() - 3);
    query += anyWords;

    for (const std::string& token : Tokens(fields.withoutWords)) {
        query += "+-";
        query += token;
    }
    // The query starts with '+' when it began with any-words, without-words or the phrase; only
    // that one '+' is removed.
    if (query.starts_with('+')) query.erase(0, 1);
    return query;
}

std::variant<ResultPages, ProfileFailure> BuildResultPages(
    const std::vector<std::string>& selectedProfile, const KeywordFields& fields, int pagesWanted) {
    const std::string url = ProfileValue(selectedProfile, "url");
    int numbers[3] = {};
    const char* const numberKeys[3] = {"startpage", "increment", "linksonpage"};
    for (int i = 0; i < 3; ++i) {
        const std::string value = ProfileValue(selectedProfile, numberKeys[i]);
        const std::optional<int> number = ParseInteger(value);
        if (!number) {
            return ProfileFailure{std::string("The engine profile's \"") + numberKeys[i] +
                                  "\" is not an integer: \"" + value + "\""};
        }
        numbers[i] = *number;
    }
    const auto [startPage, increment, linksOnPage] = numbers;
    // Zero is rejected because it is the divisor below; a negative value passes, gives a negative
    // count, and GenerateLinks then makes no pages.
    if (linksOnPage == 0) return ProfileFailure{"The engine profile's \"linksonpage\" is 0"};

    ResultPages pages;
    static const ByteSet spaces(" ");
    SplitWords(ProfileValue(selectedProfile, "ignore"), spaces, pages.ignoreWords);
    pages.keywordQuery = BuildKeywordQuery(fields);
    const std::string linkTemplate =
        ReplaceAll("%page%", "@@@", ReplaceAll("%search%", pages.keywordQuery, url, false), false);
    // 500 results at 10 links a page give 50 pages; at 30 links a page, 500/30 is 16.67, which
    // gives 17.
    const std::int64_t count = RoundedQuotient(pagesWanted, linksOnPage);
    pages.resultPageList = GenerateLinks(linkTemplate, startPage, count, increment);
    return pages;
}

}  // namespace tolvane
