/*
 * Checks three functions. GenerateLinks fills the @@@ markers of a template with a running number.
 * NumberFieldValue reads the text of a number field into an integer clamped to its field's range.
 * GenerateLinkSeries builds links from start, count and step after clamping them to those ranges.
 */
#include "sources/LinkGenerator.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

using Lines = std::vector<std::string>;

// Address n gets start + n*step in each @@@, and markers are taken left to right without overlap.
// So @@@@ leaves one @, @@@@@@ holds two markers, and @@ is no marker at all. A count of zero or
// less gives no links, and start and step may be negative.
TEST(LinkGeneratorTest, EveryMarkerIsReplacedByTheNumberOfItsAddress) {
    struct Row {
        const char* linkTemplate;
        std::int64_t start;
        std::int64_t count;
        std::int64_t step;
        Lines links;
    };
    const Row rows[] = {
        {"a@@@b@@@", 5, 2, 10, {"a5b5", "a15b15"}},
        {"p=@@@&q=@@@", 0, 3, 25, {"p=0&q=0", "p=25&q=25", "p=50&q=50"}},
        {"@@@@", 7, 1, 1, {"7@"}},
        {"@@@@@@", 7, 1, 1, {"77"}},
        {"x@@y", 1, 2, 1, {"x@@y", "x@@y"}},
        {"n=@@@", -2, 3, 1, {"n=-2", "n=-1", "n=0"}},
        {"n=@@@", 3, 3, -2, {"n=3", "n=1", "n=-1"}},
        {"n=@@@", 1, 0, 1, {}},
        {"n=@@@", 1, -4, 1, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GenerateLinks(row.linkTemplate, row.start, row.count, row.step), row.links)
            << row.linkTemplate << " " << row.start << " " << row.count << " " << row.step;
    }
}

// Text is trimmed, may carry a sign, and is clamped to its field: start 0..100000, step 1..100000,
// count 1..5000, as the rows show. Empty text, or text that is not wholly a number, counts as the
// minimum. A number too large for any integer clamps to the maximum.
TEST(LinkGeneratorTest, NumberFieldTextIsClampedOrCountsAsTheMinimum) {
    struct Row {
        const char* text;
        const NumberFieldRange& range;
        int value;
    };
    const Row rows[] = {
        {"7", kGeneratorStartField, 7},
        {" 12 ", kGeneratorStartField, 12},
        {"+3", kGeneratorStepField, 3},
        {"-5", kGeneratorStartField, 0},
        {"200000", kGeneratorStartField, 100000},
        {"99999999999999999999", kGeneratorStepField, 100000},
        {"0", kGeneratorStepField, 1},
        {"5001", kGeneratorCountField, 5000},
        {"", kGeneratorCountField, 1},
        {"abc", kGeneratorStartField, 0},
        {"12abc", kGeneratorCountField, 1},
        {"-", kGeneratorStepField, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NumberFieldValue(row.text, row.range), row.value) << '"' << row.text << '"';
    EXPECT_EQ(kGeneratorStartField.initial, 1);
    EXPECT_EQ(kGeneratorStepField.initial, 1);
    EXPECT_EQ(kGeneratorCountField.initial, 100);
}

// A template with no @@@ gives no series. At the largest field values the last link is 100000 +
// 4999*100000 = 500000000. Out-of-range arguments are clamped: start -3 becomes 0, count 9000
// becomes 5000, step 0 becomes 1, and count 0 still gives one link.
TEST(LinkGeneratorTest, SeriesNeedsTheMarkerAndKeepsTheFieldsInRange) {
    EXPECT_EQ(GenerateLinkSeries("http://forum.test/list?page=1", 1, 10, 1), std::nullopt);

    const auto largest = GenerateLinkSeries("p=@@@", 100000, 5000, 100000);
    ASSERT_TRUE(largest.has_value());
    ASSERT_EQ(largest->size(), 5000u);
    EXPECT_EQ(largest->front(), "p=100000");
    EXPECT_EQ(largest->back(), "p=500000000");

    const auto clamped = GenerateLinkSeries("p=@@@", -3, 9000, 0);
    ASSERT_TRUE(clamped.has_value());
    EXPECT_EQ(clamped->size(), 5000u);
    EXPECT_EQ((Lines{(*clamped)[0], (*clamped)[1]}), (Lines{"p=0", "p=1"}));
    EXPECT_EQ(GenerateLinkSeries("p=@@@", 1, 0, 1), (Lines{"p=1"})) << "at least one link";
}

}  // namespace
}  // namespace tolvane
