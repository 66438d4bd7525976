#include "analysis/lists/FoldedStringIndex.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace tolvane {
namespace {

TEST(FoldedStringIndex, FindsByFoldedTextAndSurvivesRandomInsertsAndErasures) {
    // The strings live in a deque, so their addresses stay put as in the sorted list's set.
    std::deque<std::string> storage;
    FoldedStringIndex index;
    std::vector<const std::string*> present;
    std::mt19937 random(42);
    for (int round = 0; round < 20000; ++round) {
        if (present.empty() || random() % 3 != 0) {
            storage.push_back("http://h/Page" + std::to_string(storage.size()));
            index.Insert(&storage.back());
            present.push_back(&storage.back());
        } else {
            std::size_t pick = random() % present.size();
            index.Erase(present[pick]);
            present.erase(present.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    }
    for (const std::string* item : present) {
        std::string upper = *item;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_EQ(index.Find(upper), item) << *item;
    }
    std::size_t found = 0;
    for (const std::string& text : storage)
        found += index.Find(text) != nullptr ? 1 : 0;
    EXPECT_EQ(found, present.size()) << "erased strings are gone, the others found";
    index.Clear();
    EXPECT_EQ(index.Find(*present.front()), nullptr);
}

}  // namespace
}  // namespace tolvane
