#include "results/ResultCsvLine.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(ResultCsvLine, QuotesOnlyFieldsThatNeedIt) {
    struct Row {
        const char* name;
        ResultRow row;
        std::string expected;
    };
    const Row rows[] = {
        {"title with a space",
         {"a@b.com", "Two words", "http://h/p", ""},
         "a@b.com,\"Two words\",http://h/p,,\r\n"},
        {"no title and caption", {"a@b.com", "", "http://h/p", ""}, "a@b.com,,http://h/p,,\r\n"},
        {"caption with a quote",
         {"a@b.com", "T", "L", "Say \"hi\""},
         "a@b.com,T,L,\"Say \"\"hi\"\"\",\r\n"},
        {"comma", {"a@b.com", "a,b", "L", ""}, "a@b.com,\"a,b\",L,,\r\n"},
        {"control byte", {"a@b.com", "a\tb", "L", ""}, "a@b.com,\"a\tb\",L,,\r\n"},
        {"high bytes stay bare",
         {"a@b.com", "Caf\xC3\xA9", "L", ""},
         "a@b.com,Caf\xC3\xA9,L,,\r\n"},
        {"file path with space",
         {"a@b.com", "", "/home/u/my notes.txt", ""},
         "a@b.com,,\"/home/u/my notes.txt\",,\r\n"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ResultCsvLine(r.row), r.expected) << r.name;
    }
}

TEST(ResultCsvLine, AppendKeepsEarlierText) {
    std::string out = "x";
    AppendResultCsvLine({"a@b.com", "", "", ""}, out);
    EXPECT_EQ(out, "xa@b.com,,,,\r\n");
}

}  // namespace
}  // namespace tolvane
