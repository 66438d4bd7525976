#include "analysis/lists/BuiltinLists.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(TldList, KnowsClassicAndCurrentLabelsButNoFileExtensions) {
    SortedStringList tlds = MakeTldList();
    struct Row {
        const char* address;
        bool known;
    };
    const Row rows[] = {
        {"a@b.com", true},      {"a@b.COM", true},      {"a@b.co.uk", true},
        {"a@b.museum", true},   {"a@b.xn--p1ai", true}, {"a@b.XN--JXALPDLP", true},
        {"a@b.dev", true},      {"a@b.app", true},      {"a@b.shop", true},
        {"a@b.online", true},   {"a@b.yu", true},       {"a@b.tp", true},
        {"clip@2x.mov", false}, {"x@y.zip", false},     {"x@y.cab", false},
        {"logo@2x.png", false}, {"x@y.z", false},       {"a@b.comx", false},
        {"a@b.co", true},       {"nodot", false},       {"a@b.", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(HasKnownTld(tlds, row.address), row.known) << row.address;
    }
    EXPECT_GT(tlds.Count(), 1000u);
}

TEST(BinaryExtensions, HoldsTheFiftyOneExtensions) {
    SortedStringList extensions = MakeBinaryExtensions();
    EXPECT_EQ(extensions.Count(), 51u);
    for (const char* extension : {"zip", "JPG", "class", "z", "js", "css", "pdf"}) {
        EXPECT_TRUE(extensions.Contains(extension)) << extension;
    }
    for (const char* extension : {"html", "php", "txt", ""}) {
        EXPECT_FALSE(extensions.Contains(extension)) << extension;
    }
}

}  // namespace
}  // namespace tolvane
