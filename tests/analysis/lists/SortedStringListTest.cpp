#include "analysis/lists/SortedStringList.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvane {
namespace {

std::vector<std::string> Entries(const SortedStringList& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

TEST(SortedStringList, SortsWithAsciiFoldingAndByteOrder) {
    SortedStringList list;
    for (const char* text : {"b", "_x", "A", "10", "!", "a1", "B2", "\xC3\xA9", "Zz"})
        list.Add(text);
    // Letters compare as capitals, so "_" (95) follows every letter; "!" precedes the digits;
    // bytes above 127 come last.
    EXPECT_EQ(Entries(list),
              (std::vector<std::string>{"!", "10", "A", "a1", "b", "B2", "Zz", "_x", "\xC3\xA9"}));
}

TEST(SortedStringList, IgnoresDuplicatesAndKeepsFirstSpelling) {
    SortedStringList list;
    EXPECT_TRUE(list.Add("John@Example.COM"));
    EXPECT_FALSE(list.Add("john@example.com"));
    EXPECT_FALSE(list.Add("JOHN@EXAMPLE.COM"));
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(*list.begin(), "John@Example.COM");
    EXPECT_TRUE(list.Contains("jOhN@eXample.com"));
    EXPECT_FALSE(list.Contains("john@example.co"));
}

TEST(SortedStringList, ShorterPrefixSortsFirst) {
    SortedStringList list;
    list.Add("abc");
    list.Add("ab");
    list.Add("abcd");
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"ab", "abc", "abcd"}));
}

TEST(SortedStringList, TakeFirstAndRemoveWorkAsAQueue) {
    SortedStringList queue;
    queue.Add("1!http://h/b");
    queue.Add("0!http://h/");
    queue.Add("1!http://h/a");
    EXPECT_EQ(queue.TakeFirst(), "0!http://h/");
    EXPECT_TRUE(queue.Remove("1!HTTP://H/B"));
    EXPECT_FALSE(queue.Remove("1!http://h/b"));
    EXPECT_EQ(queue.TakeFirst(), "1!http://h/a");
    EXPECT_TRUE(queue.Empty());
}

TEST(SortedStringList, HoldsAMillionEntriesInOrder) {
    SortedStringList list;
    constexpr int kCount = 1'000'000;
    // Insert in a scrambled order so that a list that merely appends would be caught.
    for (int i = 0; i < kCount; ++i) {
        int n = static_cast<int>((static_cast<long long>(i) * 7919) % kCount);
        list.Add("0!http://site/page" + std::to_string(1'000'000 + n));
    }
    EXPECT_EQ(list.Count(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(*list.begin(), "0!http://site/page1000000");
    EXPECT_TRUE(list.Contains("0!HTTP://SITE/PAGE1999999"));
    std::string previous;
    for (const std::string& entry : list) {
        ASSERT_LT(previous, entry);
        previous = entry;
    }
}

TEST(SortedStringList, CopiesAndErasureKeepLookUpsRight) {
    SortedStringList list;
    for (const char* text : {"b", "A", "c"})
        list.Add(text);
    SortedStringList copy = list;
    list.Remove("a");
    list.Erase(list.begin());  // "b"
    EXPECT_FALSE(list.Contains("A"));
    EXPECT_FALSE(list.Contains("B"));
    EXPECT_TRUE(list.Contains("C"));
    EXPECT_TRUE(list.Add("b"));
    EXPECT_TRUE(copy.Contains("a"));
    EXPECT_TRUE(copy.Contains("B"));
    EXPECT_FALSE(copy.Add("C"));
    EXPECT_EQ(Entries(copy), (std::vector<std::string>{"A", "b", "c"}));
    SortedStringList moved = std::move(copy);
    EXPECT_TRUE(moved.Contains("a"));
    copy = moved;
    EXPECT_TRUE(copy.Contains("c"));
    copy.Clear();
    EXPECT_FALSE(copy.Contains("c"));
    EXPECT_TRUE(moved.Contains("c"));
}

TEST(CompareFolded, OrdersLikeTheResultsTableSort) {
    EXPECT_EQ(CompareFolded("abc", "ABC"), 0);
    EXPECT_LT(CompareFolded("Zeta", "_under"), 0);
    EXPECT_LT(CompareFolded("ab", "abc"), 0);
    EXPECT_GT(CompareFolded("\xE9", "\xC9"), 0);
    // Long common prefixes are compared in blocks; the difference may sit anywhere after them.
    const std::string prefix = "http://www.example.com/some/long/path/";
    EXPECT_EQ(CompareFolded(prefix + "Page", prefix + "pAGE"), 0);
    EXPECT_LT(CompareFolded(prefix + "a", prefix + "B"), 0);
    EXPECT_LT(CompareFolded(prefix, prefix + "x"), 0);
    EXPECT_GT(CompareFolded(prefix + "_", prefix + "Z"), 0);
}

}  // namespace
}  // namespace tolvane
