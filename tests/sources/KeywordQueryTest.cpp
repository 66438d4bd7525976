/*
 * Checks how keyword fields become a search query and how an engine profile turns that query into
 * result-page addresses. BuildKeywordQuery joins the five KeywordFields into one plus-separated
 * string. BuildResultPages reads the url, startpage, increment, linksonpage and ignore lines of a
 * profile, puts the query into each page address, and returns either ResultPages or a
 * ProfileFailure with a reason. PagesWanted maps a choice index to the number of results wanted,
 * which BuildResultPages divides by linksonpage to get the page count.
 */
#include "sources/KeywordQuery.h"

#include <gtest/gtest.h>

#include "sources/EngineProfiles.h"

namespace tolvane {
namespace {

using Lines = std::vector<std::string>;

// Arguments follow the KeywordFields order: all words, exact phrase, any words, without words,
// site text. Every argument after the first defaults to empty.
KeywordFields Fields(const char* allWords, const char* exactPhrase = "", const char* anyWords = "",
                     const char* withoutWords = "", const char* siteText = "") {
    return {allWords, exactPhrase, anyWords, withoutWords, siteText};
}

// In the worked example, site text abcd gives site:abcd+, and the all-words "red, green", split at
// commas and spaces, gives red+green. The phrase is wrapped in %22 with its blanks turned into +,
// any-words are joined by +OR+, and each without-word gets a leading -. Only spaces and commas
// separate tokens, and nothing is percent-encoded. Site text shorter than four characters after
// trimming is dropped; when long enough it goes in untrimmed. An empty all-words field between
// site text and a phrase leaves two plus signs.
TEST(KeywordQueryTest, QueryJoinsTheFieldsInTheirOrder) {
    struct Row {
        const char* name;
        KeywordFields fields;
        const char* query;
    };
    const Row rows[] = {
        {"worked example", Fields("red, green", "blue sky", "cat dog", "fish", "abcd"),
         "site:abcd+red+green+%22blue+sky%22+cat+OR+dog+-fish"},
        {"runs of commas and spaces cut all-words", Fields("red,,  green"), "red+green"},
        {"only any-words", Fields("", "", "cat dog"), "cat+OR+dog"},
        {"one any-word has no OR", Fields("", "", "cat"), "cat"},
        {"all-words then any-words", Fields("red", "", "cat,dog"), "red+cat+OR+dog"},
        {"blanks around the exact phrase become plus signs", Fields("", " blue sky "),
         "%22+blue+sky+%22"},
        {"commas stay in the exact phrase", Fields("", "a, b"), "%22a,+b%22"},
        {"a phrase of one space is not empty", Fields("", " "), "%22+%22"},
        {"site text of three characters is left out", Fields("red", "", "", "", "abc"), "red"},
        {"site text is measured trimmed", Fields("red", "", "", "", " abc\t"), "red"},
        {"four characters with no all-words give two plus signs",
         Fields("", "blue sky", "", "", "abcd"), "site:abcd++%22blue+sky%22"},
        {"site text alone leaves a trailing plus", Fields("", "", "", "", "abcd"), "site:abcd+"},
        {"site text goes in as typed", Fields("red", "", "", "", " abcd"), "site: abcd+red"},
        {"only without-words", Fields("", "", "", "fish, fowl"), "-fish+-fowl"},
        {"fields of only spaces and commas contribute nothing", Fields(" , ", "", ",, "), ""},
        {"all empty", Fields(""), ""},
        {"tabs and other characters belong to tokens", Fields("a\tb c%20d"), "a\tb+c%20d"},
        {"nothing is percent-encoded", Fields("C++ & co"), "C+++&+co"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BuildKeywordQuery(row.fields), row.query) << row.name;
}

// The pages built, or none with the failure reported.
ResultPages Pages(std::variant<ResultPages, ProfileFailure> built) {
    if (const ProfileFailure* failure = std::get_if<ProfileFailure>(&built)) {
        ADD_FAILURE() << failure->reason;
        return {};
    }
    return std::get<ResultPages>(std::move(built));
}

// Each built-in profile's links per page fixes the page count. Google at 1000 results gives 10
// pages whose start runs from 0 to 900 in steps of 100. Euroseek at 300 gives 30 pages whose start
// runs from 0 to 290. The substrings checked show each engine's own first page value and step.
TEST(KeywordQueryTest, BuiltinEnginesGivePagesByTheirPagingNumbers) {
    struct Row {
        const char* engine;
        int pagesWanted;
        std::size_t count;
        const char* firstPageHas;
        const char* lastPageHas;
    };
    const Row rows[] = {
        {"Google", 100, 1, "&start=0&", "&start=0&"},
        {"Google", 1000, 10, "&start=0&", "&start=900&"},
        {"Yahoo", 100, 1, "&b=1", "&b=1"},
        {"AltaVista", 100, 10, "&stq=0", "&stq=90"},
        {"AskJeeves", 100, 10, "&page=1", "&page=10"},
        {"WiseNut", 100, 2, "&p=0&", "&p=1&"},
        {"Euroseek", 300, 30, "&start=0&", "&start=290&"},
    };
    const EngineProfiles profiles = BuiltinEngineProfiles();
    const KeywordFields fields = Fields("red green");
    for (const Row& row : rows) {
        const ResultPages pages =
            Pages(BuildResultPages(SelectedProfile(profiles, row.engine), fields, row.pagesWanted));
        // An assertion rather than an expectation, so front() and back() below are never called on
        // an empty list.
        ASSERT_EQ(pages.resultPageList.size(), row.count) << row.engine << row.pagesWanted;
        EXPECT_NE(pages.resultPageList.front().find(row.firstPageHas), std::string::npos)
            << pages.resultPageList.front();
        EXPECT_NE(pages.resultPageList.back().find(row.lastPageHas), std::string::npos)
            << pages.resultPageList.back();
        EXPECT_EQ(pages.keywordQuery, "red+green");
    }
    const ResultPages google =
        Pages(BuildResultPages(SelectedProfile(profiles, "Google"), fields, 100));
    EXPECT_EQ(google.resultPageList,
              (Lines{"https://www.google.com/search?q=red+green&num=100&hl=en&lr=&ie=UTF-8&start="
                     "0&sa=N"}));
    EXPECT_EQ(google.ignoreWords.size(), 5u) << "runs of spaces cut the ignore value";
}

// A minimal profile whose pages start at 1 and rise by 1, with only linksonpage varying. It has no
// ignore line.
Lines Paging(const char* linksOnPage) {
    return {"url=http://find.test/?q=%search%&p=%page%", "startpage=1", "increment=1",
            std::string("linksonpage=") + linksOnPage};
}

// The page count is pagesWanted divided by linksonpage, rounded to the nearest integer with ties
// going to the even one. So 100/40 = 2.5 gives 2, 300/40 = 7.5 gives 8, and 100/200 = 0.5 gives 0.
// A quotient under a half gives no pages, and so does a negative linksonpage. A leading + is
// accepted, so +50 gives 100/50 = 2.
TEST(KeywordQueryTest, PageCountIsRoundedHalvesToEven) {
    struct Row {
        const char* linksOnPage;
        int pagesWanted;
        std::size_t count;
    };
    const Row rows[] = {
        {"40", 100, 2},   // 2.5
        {"40", 300, 8},   // 7.5
        {"40", 200, 5},   // exact
        {"66", 100, 2},   // 1.51
        {"200", 100, 0},  // 0.5
        {"201", 100, 0},  // under a half
        {"199", 100, 1},  // over a half
        {"1000", 100, 0}, {"-40", 100, 0}, {"+50", 100, 2}, {"1", 1000, 1000},
    };
    for (const Row& row : rows) {
        const ResultPages pages =
            Pages(BuildResultPages(Paging(row.linksOnPage), Fields("x"), row.pagesWanted));
        EXPECT_EQ(pages.resultPageList.size(), row.count)
            << row.linksOnPage << " " << row.pagesWanted;
    }
}

// %search% and %page% are replaced wherever they occur, and only in that exact letter case. The
// query goes in first, so a %page% or @@@ inside the query text is then numbered too. With no url
// line each page address is empty but still counted.
TEST(KeywordQueryTest, QueryGoesInBeforeThePageNumber) {
    struct Row {
        const char* name;
        const char* url;
        KeywordFields fields;
        Lines pages;
    };
    const Row rows[] = {
        {"@@@ in the query is numbered too",
         "url=http://f.test/?q=%search%&p=%page%",
         Fields("a@@@b"),
         {"http://f.test/?q=a1b&p=1", "http://f.test/?q=a2b&p=2"}},
        {"%page% in the query is numbered too",
         "url=http://f.test/?q=%search%&p=%page%",
         Fields("%page%"),
         {"http://f.test/?q=1&p=1", "http://f.test/?q=2&p=2"}},
        {"both markers everywhere they occur",
         "url=http://f.test/%search%/%page%?q=%search%",
         Fields("w"),
         {"http://f.test/w/1?q=w", "http://f.test/w/2?q=w"}},
        {"markers match letter case",
         "url=http://f.test/?q=%SEARCH%&p=%Page%",
         Fields("w"),
         {"http://f.test/?q=%SEARCH%&p=%Page%", "http://f.test/?q=%SEARCH%&p=%Page%"}},
        {"an empty query",
         "url=http://f.test/?q=%search%&p=%page%",
         Fields(",,"),
         {"http://f.test/?q=&p=1", "http://f.test/?q=&p=2"}},
        {"no url gives empty addresses", "nourl=here", Fields("w"), {"", ""}},
    };
    for (const Row& row : rows) {
        // With linksonpage 50 and 100 results wanted, every row gets two pages. The ignore value
        // splits at runs of spaces and keeps duplicates.
        const Lines profile = {row.url, "startpage=1", "increment=1", "linksonpage=50",
                               "ignore=f.test  f.test other"};
        const ResultPages pages = Pages(BuildResultPages(profile, row.fields, 100));
        EXPECT_EQ(pages.resultPageList, row.pages) << row.name;
        EXPECT_EQ(pages.ignoreWords, (Lines{"f.test", "f.test", "other"})) << row.name;
    }
}

// startpage, increment and linksonpage must each be present as a whole integer that fits an int,
// and linksonpage must not be zero. Otherwise a ProfileFailure with a non-empty reason comes back
// instead of pages.
TEST(KeywordQueryTest, ProfileWithoutItsPagingNumbersGivesNoPages) {
    struct Row {
        const char* name;
        Lines profile;
    };
    const Row rows[] = {
        {"empty profile", {}},
        {"no startpage", {"url=u", "increment=1", "linksonpage=10"}},
        {"no increment", {"url=u", "startpage=1", "linksonpage=10"}},
        {"no linksonpage", {"url=u", "startpage=1", "increment=1"}},
        {"increment not an integer", {"startpage=1", "increment=ten", "linksonpage=10"}},
        {"startpage with a fraction", {"startpage=1.5", "increment=1", "linksonpage=10"}},
        {"linksonpage 0", {"startpage=1", "increment=1", "linksonpage=0"}},
        {"empty value", {"startpage=", "increment=1", "linksonpage=10"}},
        {"beyond an integer", {"startpage=1", "increment=99999999999", "linksonpage=10"}},
    };
    for (const Row& row : rows) {
        const auto built = BuildResultPages(row.profile, Fields("x"), 100);
        const ProfileFailure* failure = std::get_if<ProfileFailure>(&built);
        // An assertion, so the reason below is never read through a null pointer.
        ASSERT_NE(failure, nullptr) << row.name;
        EXPECT_FALSE(failure->reason.empty()) << row.name;
    }
}

// The index is clamped to 0..9 and gives 100 times the index plus one: index 2 gives 300, -1 gives
// 100 and 12 gives 1000.
TEST(KeywordQueryTest, PagesChoiceRunsFromOneHundredToOneThousand) {
    EXPECT_EQ(PagesWanted(0), 100);
    EXPECT_EQ(PagesWanted(2), 300);
    EXPECT_EQ(PagesWanted(9), 1000);
    EXPECT_EQ(PagesWanted(-1), 100);
    EXPECT_EQ(PagesWanted(12), 1000);
}

}  // namespace
}  // namespace tolvane
