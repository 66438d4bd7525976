#include "analysis/lists/PublicSuffixList.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tolvane {
namespace {

TEST(PublicSuffixList, KnowsTheTopLevelDomainsOfTheList) {
    struct Row {
        std::string_view label;
        bool topLevel;
    };
    const Row rows[] = {
        {"com", true},        {"COM", true},      {"De", true},       {"dev", true},
        {"app", true},        {"shop", true},     {"io", true},       {"xn--p1ai", true},
        {"ck", true},   // listed only as "*.ck"
        {"za", true},   // listed only as "co.za", "org.za", ...
        {"yu", false},  // retired
        {"tp", false},        {"an", false},      {"png", false},     {"js", false},
        {"local", false},     {"test", false},    {"example", false}, {"invalid", false},
        {"localhost", false}, {"notatld", false}, {"", false},        {"co.uk", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsPublicTopLevelDomain(row.label), row.topLevel) << row.label;
    }
}

}  // namespace
}  // namespace tolvane
