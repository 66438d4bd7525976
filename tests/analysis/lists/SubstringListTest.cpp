#include "analysis/lists/SubstringList.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(SubstringList, FindsAnyEntryAnywhereIgnoringAsciiCase) {
    const SubstringList list{"Admin", "", ".edu", "x"};
    struct Row {
        const char* text;
        bool found;
    };
    const Row rows[] = {
        {"ADMIN", true}, {"sysadmins", true}, {"cs.EDU.org", true},
        {"box", true},   {"adm", false},      {"", false},
        {"edu", false},  {"\xC3\xA9", false}, {"ad min", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(list.AnyOccursIn(row.text), row.found) << row.text;
}

TEST(SubstringList, EntriesAtTheEndOfTheTextAndOneByteEntriesAreFound) {
    const SubstringList pairs{"ab", "Zq"};
    EXPECT_TRUE(pairs.AnyOccursIn("xxAB"));
    EXPECT_TRUE(pairs.AnyOccursIn("zQ"));
    EXPECT_FALSE(pairs.AnyOccursIn("xxa"));
    EXPECT_FALSE(pairs.AnyOccursIn("b a"));
    const SubstringList single{"-"};
    EXPECT_TRUE(single.AnyOccursIn("mailer-daemon"));
    EXPECT_TRUE(single.AnyOccursIn("-"));
    EXPECT_FALSE(single.AnyOccursIn("mailer.daemon"));
}

TEST(SubstringList, EmptyListAndEmptyEntriesNeverMatch) {
    EXPECT_FALSE(SubstringList().AnyOccursIn("anything"));
    EXPECT_FALSE(SubstringList({"", ""}).AnyOccursIn("anything"));
    EXPECT_TRUE(SubstringList().Empty());
}

TEST(SubstringList, EntriesSharingAFirstByteAreAllTried) {
    const SubstringList list{"spam", "sub", "sp"};
    EXPECT_TRUE(list.AnyOccursIn("xsub"));
    EXPECT_TRUE(list.AnyOccursIn("aSP"));
    EXPECT_FALSE(list.AnyOccursIn("s"));
    EXPECT_EQ(list.Entries().size(), 3u);
}

}  // namespace
}  // namespace tolvane
