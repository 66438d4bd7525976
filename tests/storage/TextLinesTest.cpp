#include "storage/TextLines.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(SplitLines, SplitsAtEveryKindOfLineBreak) {
    struct Row {
        const char* text;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\n\r", {"a", ""}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SplitLines(row.text), row.lines) << row.text;
}

TEST(ReadLinesFile, MissingFileOrAFolderGivesNothing) {
    EXPECT_FALSE(ReadLinesFile("/nonexistent/tolvane/list.txt").has_value());
    EXPECT_FALSE(ReadLinesFile(TOLVANE_TEST_DATA_DIR).has_value());
}

}  // namespace
}  // namespace tolvane
