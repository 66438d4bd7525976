/*
 * Checks that RecentAddresses keeps its addresses newest first and that Remember returns true only
 * for an address not yet held, comparing the whole address, path and fragment included, without
 * regard to letter case.
 */
#include "session/RecentAddresses.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(RecentAddresses, NewestFirstAndEachAddressOnceWhateverItsLetterCase) {
    RecentAddresses recent({"http://older.example/"});
    EXPECT_TRUE(recent.Remember("http://site.org/page.html#part"));
    // This differs from the previous address only in case, even in the fragment, so it is rejected
    // and the first spelling is kept.
    EXPECT_FALSE(recent.Remember("HTTP://SITE.ORG/page.html#PART"));
    // An address already held is not moved to the front; it stays last in the list below.
    EXPECT_FALSE(recent.Remember("http://older.example/"));
    EXPECT_TRUE(recent.Remember("http://site.org/other.html"));
    EXPECT_EQ(recent.Addresses(), (std::vector<std::string>{"http://site.org/other.html",
                                                            "http://site.org/page.html#part",
                                                            "http://older.example/"}));
}

}  // namespace
}  // namespace tolvane
