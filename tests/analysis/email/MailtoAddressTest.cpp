#include "analysis/email/MailtoAddress.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(MailtoAddress, KeepsOnlyAWholeCheckedAddress) {
    struct Row {
        const char* target;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"john@example.com", "john@example.com"},
        {"john@example.com?subject=Hello%20there", "john@example.com"},
        {"%20john%40example.com%20", "john@example.com"},
        {" john@example.com\t", "john@example.com"},
        {"john%3Fx@example.com", std::nullopt},  // the decoded "?" cuts the address
        {"", std::nullopt},
        {"?subject=hi", std::nullopt},
        {"john@localhost", std::nullopt},
        {"john@example.com,mary@example.com", std::nullopt},
        {"<script>@x.com", std::nullopt},
        {"\"Jo\" <jo@x.com>", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(MailtoAddress(row.target), row.expected) << row.target;
    }
}

}  // namespace
}  // namespace tolvane
