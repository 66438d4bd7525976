/*
 * Tests two helpers for hex-encoded protected email addresses: one decodes the hex to text, the
 * other pulls that hex out of links to the protection page. By the first test's name, the first
 * byte is a key XORed with every later byte and the result is read as UTF-8. Invalid bytes
 * therefore become U+FFFD, and a lone key byte gives empty text.
 */
#include "analysis/email/CloudflareEmail.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvane {
namespace {

TEST(DecodeCloudflareEmail, XorsEveryByteWithTheFirstAndReadsTheResultAsUtf8) {
    struct Row {
        const char* name;
        const char* hex;
        std::optional<std::string> text;
    };
    // Digits of either case are accepted. An odd digit count, a non-hex digit or empty input give
    // no result at all rather than a partial one.
    const Row rows[] = {
        {"an address", "42232c2c2302273a232f322e276c212d2f", "anna@example.com"},
        {"upper-case digits", "9FFDF0FDDFFAE7FEF2EFF3FAB1F0EDF8", "bob@example.org"},
        // UTF-8, not Latin-1: "ü" is the two bytes C3 BC, one character.
        {"non-ASCII text", "5a3099e6283d3f341a3f223b372a363f743e3f", "j\xC3\xBCrgen@example.de"},
        {"a byte that is no UTF-8", "2159de58", "x\xEF\xBF\xBDy"},
        {"the key alone", "7f", ""},
        {"odd number of digits", "42232", std::nullopt},
        {"not a hexadecimal digit", "42232g", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DecodeCloudflareEmail(row.hex), row.text) << row.name;
}

TEST(CloudflareLinkHex, FindsTheHexOfLinksToTheProtectionPage) {
    struct Row {
        const char* target;
        std::optional<std::string_view> hex;
    };
    // Only a fragment directly after the exact protection path counts, whatever host precedes it.
    // A missing fragment, or a slash before "#", gives nothing.
    const Row rows[] = {
        {"/cdn-cgi/l/email-protection#4223", "4223"},
        {"https://shop.example.com/cdn-cgi/l/email-protection#ab", "ab"},
        {"/cdn-cgi/l/email-protection", std::nullopt},
        {"/cdn-cgi/l/email-protection/#4223", std::nullopt},
        {"mailto:anna@example.com", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CloudflareLinkHex(row.target), row.hex) << row.target;
}

}  // namespace
}  // namespace tolvane
