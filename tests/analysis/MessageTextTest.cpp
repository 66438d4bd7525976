#include "analysis/MessageText.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(MessageTextTest, ShortTextIsQuotedWhole) {
    EXPECT_EQ(QuotedInMessage(""), "");
    const std::string limit(kLongestQuote, 'a');
    EXPECT_EQ(QuotedInMessage(limit), limit);
}

TEST(MessageTextTest, LongTextIsCutWithItsLengthAndNeverInsideACharacter) {
    const std::string line(50'000'000, 'x');
    EXPECT_EQ(QuotedInMessage(line), std::string(kLongestQuote, 'x') + "... (50000000 bytes)");

    // "é" (two bytes) straddles the cut: it goes whole to the part left out.
    const std::string text = std::string(kLongestQuote - 1, 'a') + "\xc3\xa9" + "tail";
    EXPECT_EQ(QuotedInMessage(text), std::string(kLongestQuote - 1, 'a') + "... (" +
                                         std::to_string(text.size()) + " bytes)");
}

}  // namespace
}  // namespace tolvane
