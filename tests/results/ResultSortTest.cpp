/*
 * Checks the ordering used to sort result rows. CompareResultTexts folds only the ASCII letters a
 * to z onto their capitals and otherwise compares bytes as unsigned, with a leading part before
 * the longer text. SortResultRows sorts stably by one column and returns, for each new position,
 * the index the row came from. A random test compares the sort with a plain byte-by-byte stable
 * sort, and ResultList's SortResults must remember its column while rows added later are appended
 * unsorted.
 */
#include "results/ResultSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "results/ResultList.h"

namespace tolvane {
namespace {

// Reduces a comparison to -1, 0 or 1, since these cases fix only its sign.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(CompareResultTexts, FoldsOnlyPlainSmallLettersAndComparesBytesUnsigned) {
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        int order;  // of a against b
    };
    // Folding small letters onto capitals puts '[', '_' and '`', all above 'Z', after every letter
    // of either case. é, É and any byte over 127 are not folded and sort after 'Z' as unsigned
    // values. Zero bytes compare as ordinary bytes, and the last cases place differences beyond
    // the eighth byte.
    const Case cases[] = {
        {"equal", "a@b.com", "a@b.com", 0},
        {"plain Latin letters differ only in case", "Info@Example.COM", "info@example.com", 0},
        {"a leading part sorts first", "info@example.com", "info@example.com.au", -1},
        {"empty before anything", "", "\x01", -1},
        {"both empty", "", "", 0},
        {"underscore after a capital", "_a@b.com", "ZZ@b.com", 1},
        {"underscore after a small letter, taken as its capital", "_a@b.com", "zz@b.com", 1},
        {"bracket after a small letter, taken as its capital", "[", "a", 1},
        {"backquote between the capitals and the small letters folded", "`", "z", 1},
        {"small e acute is not folded to its capital", "\xE9", "\xC9", 1},
        {"bytes over 127 after every letter", "\x80", "z", 1},
        {"digits before letters", "9", "a", -1},
        {"zero byte after the end of the shorter", "a", std::string("a\0", 2), -1},
        {"zero byte inside", std::string("a\0b", 3), std::string("a\0c", 3), -1},
        {"difference after eight bytes", "abcdefgh-1", "ABCDEFGH-2", -1},
        {"case differs early, a byte differs late", "ABCDEFGHIJKLMNOPx", "abcdefghijklmnopy", -1},
        {"long equal ignoring case", std::string(100, 'q'), std::string(100, 'Q'), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareResultTexts(c.a, c.b)), c.order) << c.name;
        // Swapping the operands must flip the sign, which checks that the comparison is
        // antisymmetric.
        EXPECT_EQ(Sign(CompareResultTexts(c.b, c.a)), -c.order) << c.name << " (swapped)";
    }
}

// Rows of two pages; the rows of one page share its title and location.
std::vector<ResultRow> Fixture() {
    // Each page's title and location are built once and copied into its rows, so those rows share
    // the same text objects. The last row has texts of its own.
    const SharedText homeTitle("Home"), homeLocation("http://site/");
    const SharedText aboutTitle("about us"), aboutLocation("http://site/about");
    return {
        {"zed@site.org", homeTitle, homeLocation, ""},
        {"Amy@site.org", homeTitle, homeLocation, "Write to Amy"},
        {"_desk@site.org", aboutTitle, aboutLocation, ""},
        {"amy@SITE.org", aboutTitle, aboutLocation, "amy"},
        {"bob@site.org", aboutTitle, aboutLocation, "Bob"},
        {"Bo@site.org", "", "/home/u/notes.txt", ""},
    };
}

std::vector<std::string> Emails(const std::vector<ResultRow>& rows) {
    std::vector<std::string> emails;
    for (const ResultRow& row : rows)
        emails.push_back(row.email);
    return emails;
}

TEST(SortResultRows, AscendsByEachColumnAndKeepsTheOrderOfEqualTexts) {
    struct Case {
        ResultColumn column;
        std::vector<std::string> emails;
    };
    const Case cases[] = {
        // "Amy" and "amy@SITE" compare equal and keep their order; "_" comes after letters.
        {ResultColumn::Email,
         {"Amy@site.org", "amy@SITE.org", "Bo@site.org", "bob@site.org", "zed@site.org",
          "_desk@site.org"}},
        // An empty title first; the rows of a page keep their order.
        {ResultColumn::PageTitle,
         {"Bo@site.org", "_desk@site.org", "amy@SITE.org", "bob@site.org", "zed@site.org",
          "Amy@site.org"}},
        {ResultColumn::PageLocation,
         {"Bo@site.org", "zed@site.org", "Amy@site.org", "_desk@site.org", "amy@SITE.org",
          "bob@site.org"}},
        // Every row with an empty caption first, in the order found.
        {ResultColumn::EmailCaption,
         {"zed@site.org", "_desk@site.org", "Bo@site.org", "amy@SITE.org", "bob@site.org",
          "Amy@site.org"}},
    };
    for (const Case& c : cases) {
        const std::vector<ResultRow> before = Fixture();
        std::vector<ResultRow> rows = before;
        // from[i] is the fixture index of the row now at i, which the loop checks against an
        // untouched copy.
        const std::vector<std::size_t> from = SortResultRows(rows, c.column);
        EXPECT_EQ(Emails(rows), c.emails) << "column " << static_cast<int>(c.column);
        ASSERT_EQ(from.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], before[from[i]]) << "the row at " << i << " came from " << from[i];
    }
}

TEST(SortResultRows, MovesRowsSoThatAPagesRowsStillShareItsTexts) {
    std::vector<ResultRow> rows = Fixture();
    // Copies of the about page's texts, taken before the sort, to test sharing against.
    const SharedText aboutTitle = rows[2].pageTitle;
    const SharedText aboutLocation = rows[2].pageLocation;
    SortResultRows(rows, ResultColumn::Email);
    int aboutRows = 0;
    for (const ResultRow& row : rows) {
        if (row.pageLocation != "http://site/about") continue;
        ++aboutRows;
        // After the sort each about-page row still shares its title and location with these
        // copies, so the sort did not give the rows separate texts.
        EXPECT_TRUE(row.pageTitle.SharesWith(aboutTitle)) << row.email;
        EXPECT_TRUE(row.pageLocation.SharesWith(aboutLocation)) << row.email;
    }
    EXPECT_EQ(aboutRows, 3);
}

TEST(SortResultRows, EmptyAndSingleRowListsStayAsTheyAre) {
    std::vector<ResultRow> none;
    SortResultRows(none, ResultColumn::PageTitle);
    EXPECT_TRUE(none.empty());
    std::vector<ResultRow> one{{"a@b.com", "T", "L", "C"}};
    SortResultRows(one, ResultColumn::EmailCaption);
    EXPECT_EQ(one, (std::vector<ResultRow>{{"a@b.com", "T", "L", "C"}}));
}

// The comparison written the plain way, byte by byte, to check the sort's shortcuts against.
bool PlainLess(std::string_view a, std::string_view b) {
    // Only a to z map onto A to Z, working on the unsigned byte.
    auto fold = [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte >= 'a' && byte <= 'z' ? byte - 32 : byte;
    };
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
    }
    // Texts equal over the shorter length: the shorter is less, and equal texts are not less,
    // which std::stable_sort needs to keep them in their order.
    return a.size() < b.size();
}

// Texts made to reach every path of the sort: long shared starts in mixed case, case-only
// differences, zero and high bytes, leading parts of others, shared and empty texts. Many
// compare equal, so the order of equal rows is checked too.
TEST(SortResultRows, AgreesWithAPlainStableSortOnRandomRows) {
    // A fixed seed makes every run use the same rows.
    std::mt19937 random(20261216);
    // The zero byte is added as a one-character string because a string literal would end at it.
    // The alphabet holds eight characters.
    const std::string alphabet = std::string("aAbB_\xE9\xC9", 7) + std::string(1, '\0');
    const std::string starts[] = {"",
                                  "x",
                                  "http://www.example.com/",
                                  "HTTP://WWW.EXAMPLE.COM/p",
                                  "http://www.example.com/catalogue/section/",
                                  "Http://www.example.com/catalogue/section/"};
    // Each text is one of the starts, some of them long shared prefixes in mixed case, followed by
    // 0 to 11 random characters.
    auto text = [&] {
        std::string made = starts[random() % std::size(starts)];
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            made += alphabet[random() % alphabet.size()];
        return made;
    };
    for (int round = 0; round < 4; ++round) {
        for (ResultColumn column : {ResultColumn::Email, ResultColumn::PageTitle,
                                    ResultColumn::PageLocation, ResultColumn::EmailCaption}) {
            std::vector<ResultRow> rows;
            // 300 pages with 1 to 4 rows each. A page's rows share its title and location objects,
            // and about one caption in three is empty.
            for (int page = 0; page < 300; ++page) {
                const SharedText title(text());
                const SharedText location(text());
                const int found = 1 + static_cast<int>(random() % 4);
                for (int i = 0; i < found; ++i)
                    rows.push_back({text() + "#" + std::to_string(rows.size()), title, location,
                                    random() % 3 == 0 ? "" : text()});
            }
            std::vector<ResultRow> expected = rows;
            // The expected order comes from std::stable_sort with the plain comparison on the same
            // column.
            std::stable_sort(expected.begin(), expected.end(),
                             [column](const ResultRow& a, const ResultRow& b) {
                                 return PlainLess(ResultField(a, column), ResultField(b, column));
                             });
            SortResultRows(rows, column);
            ASSERT_EQ(Emails(rows), Emails(expected))
                << "round " << round << ", column " << static_cast<int>(column);
        }
    }
}

TEST(SortResults, RemembersTheColumnAndAppendsLaterRowsAtTheEnd) {
    ResultList results;
    // A new list reports Email as its sort column.
    EXPECT_EQ(results.SortColumn(), ResultColumn::Email);
    for (ResultRow& row : Fixture())
        results.AddResultRow(std::move(row));
    results.SortResults(ResultColumn::PageTitle);
    EXPECT_EQ(results.SortColumn(), ResultColumn::PageTitle);
    // A row added after a sort is appended at the end, not put in its sorted place.
    results.AddResultRow({"aaa@site.org", "", "http://site/new", ""});
    ASSERT_EQ(results.RowCount(), 7U);
    EXPECT_EQ(results.Rows().front().email, "Bo@site.org");
    EXPECT_EQ(results.Rows().back().email, "aaa@site.org");
    results.SortResults(ResultColumn::PageTitle);
    EXPECT_EQ(results.Rows()[1].email, "aaa@site.org");
}

}  // namespace
}  // namespace tolvane
