#include "analysis/lists/FoldedStringSet.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(FoldedStringSet, IgnoresAsciiCaseOnlyAndKeepsCount) {
    FoldedStringSet set;
    EXPECT_TRUE(set.Add("Jane@Example.COM"));
    EXPECT_FALSE(set.Add("jane@example.com"));
    EXPECT_TRUE(set.Contains("JANE@EXAMPLE.COM"));
    EXPECT_FALSE(set.Contains("jane@example.co"));
    EXPECT_TRUE(set.Add("\xC3\xA9@x.com"));
    EXPECT_TRUE(set.Add("\xC3\x89@x.com")) << "bytes outside ASCII are not folded";
    EXPECT_TRUE(set.Add(""));
    EXPECT_FALSE(set.Add(""));
    EXPECT_EQ(set.Count(), 4u);
    set.Clear();
    EXPECT_EQ(set.Count(), 0u);
    EXPECT_FALSE(set.Contains("jane@example.com"));
    EXPECT_TRUE(set.Add("jane@example.com"));
}

TEST(FoldedStringSet, KeepsEveryEntryThroughGrowth) {
    FoldedStringSet set;
    for (int i = 0; i < 200000; ++i)
        ASSERT_TRUE(set.Add("user" + std::to_string(i) + "@x.com"));
    for (int i = 0; i < 200000; ++i) {
        ASSERT_TRUE(set.Contains("USER" + std::to_string(i) + "@X.COM")) << i;
    }
    EXPECT_FALSE(set.Contains("user200000@x.com"));
    EXPECT_EQ(set.Count(), 200000u);
}

}  // namespace
}  // namespace tolvane
