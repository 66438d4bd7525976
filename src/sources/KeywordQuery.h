#pragma once

#include <string>
#include <variant>
#include <vector>

namespace tolvane {

// The five fields of the keyword tab, as typed.
struct KeywordFields {
    std::string allWords;      // "with all of the words"
    std::string exactPhrase;   // "with the exact phrase"
    std::string anyWords;      // "with any of the words"
    std::string withoutWords;  // "without the words"
    std::string siteText;      // "Only return results from this site"
};

// The engine's ignore words, duplicates kept, and the result-page addresses in page order.
using IgnoreWords = std::vector<std::string>;
using ResultPageList = std::vector<std::string>;

// What a keyword search starts from.
struct ResultPages {
    IgnoreWords ignoreWords;
    std::string keywordQuery;
    ResultPageList resultPageList;
};

// Why the selected profile gives no result pages: a paging number is missing or not an integer,
// or "linksonpage" is 0.
struct ProfileFailure {
    std::string reason;
};

// The "Pages:" choice: item 0 is 100 results, item 9 is 1000.
int PagesWanted(int pagesWantedItem);

// The query put to every engine: all words joined by "+", "site:" and the site text in front
// when the trimmed site text is longer than 3, the exact phrase between "%22" marks with its
// spaces as "+", the any-words joined by "+OR+", each without-word as "+-" and the word. Words
// are cut at runs of spaces and commas; nothing is percent-encoded.
std::string BuildKeywordQuery(const KeywordFields& fields);

// The ignore words, the query and the result pages from the selected profile: the profile's
// "url" with "%search%" replaced by the query and then "%page%" by the page number, for
// round(pagesWanted / linksonpage) pages (halves to even) numbered from "startpage" by
// "increment".
std::variant<ResultPages, ProfileFailure> BuildResultPages(
    const std::vector<std::string>& selectedProfile, const KeywordFields& fields, int pagesWanted);

}  // namespace tolvane
