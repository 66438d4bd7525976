#include "storage/DecimalText.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvane {
namespace {

TEST(ParseDecimal, TakesASignAndDigitsOnly) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Row {
        std::string_view text;
        std::optional<std::int64_t> value;
    };
    const Row rows[] = {
        {"0", 0},
        {"-1", -1},
        {"+12", 12},
        {"007", 7},
        {"99999999999999999999999", kMax},
        {"-99999999999999999999999", -kMax},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1.5", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"True", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParseDecimal(row.text), row.value) << "'" << row.text << "'";
}

}  // namespace
}  // namespace tolvane
