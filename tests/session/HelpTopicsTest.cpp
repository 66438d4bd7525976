/*
 * Checks HelpContextFor, which picks a help context number from whether the link generator is
 * showing and which page is active, and HelpTopicPath, which names a topic's file in the help
 * folder.
 */
#include "session/HelpTopics.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(HelpContextFor, LinkGeneratorFirstThenTheActivePage) {
    struct Row {
        bool generatorVisible;
        int page;
        std::optional<int> context;
    };
    // Pages 0 to 5 each have a context, and page 3 maps to 280, out of step with the others. Pages
    // 6, 7 and 8, and -1, have none. While the generator shows, 260 wins whatever the page.
    const Row rows[] = {
        {false, 0, 200},          {false, 1, 210},          {false, 2, 220},
        {false, 3, 280},          {false, 4, 230},          {false, 5, 240},
        {false, 6, std::nullopt}, {false, 7, std::nullopt}, {false, -1, std::nullopt},
        {false, 8, std::nullopt}, {true, 4, 260},           {true, 0, 260},
        {true, 6, 260},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HelpContextFor(row.generatorVisible, row.page), row.context)
            << "generator " << row.generatorVisible << ", page " << row.page;
    }
}

TEST(HelpTopicPath, NamesTheTopicInTheHelpFolder) {
    EXPECT_EQ(HelpTopicPath("/usr/share/tolvane/", 260).string(),
              "/usr/share/tolvane/help/topic-260.html");
    // A folder given without a trailing slash gets a separator added; one with a trailing slash
    // does not get it doubled.
    EXPECT_EQ(HelpTopicPath("build/src/app", 200).string(), "build/src/app/help/topic-200.html");
}

}  // namespace
}  // namespace tolvane
