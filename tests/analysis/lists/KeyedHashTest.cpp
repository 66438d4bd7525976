#include "analysis/lists/KeyedHash.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

// The reference vectors of SipHash-2-4: key 00 01 .. 0f, messages 00 01 .. (n-1).
TEST(SipHash, GivesTheReferenceValues) {
    const HashKey key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
    struct Row {
        std::size_t length;
        std::uint64_t hash;
    };
    const Row rows[] = {
        {0, 0x726fdb47dd0e0e31ull},
        {1, 0x74f839c593dc67fdull},
        {8, 0x93f5f5799a932462ull},
        {15, 0xa129ca6149be45e5ull},
    };
    for (const Row& row : rows) {
        std::string message;
        for (std::size_t i = 0; i < row.length; ++i)
            message += static_cast<char>(i);
        EXPECT_EQ(SipHash(key, message), row.hash) << row.length;
    }
}

TEST(KeyedHash, DependsOnAKeyNobodyChoseInAdvance) {
    const HashKey& key = ProcessHashKey();
    EXPECT_FALSE(key[0] == 0 && key[1] == 0);
    EXPECT_EQ(&key, &ProcessHashKey()) << "one key for the whole process";
    EXPECT_EQ(KeyedHash("href"), SipHash(key, "href"));
    EXPECT_NE(SipHash(key, "href"), SipHash(HashKey{key[0] + 1, key[1]}, "href"));
}

}  // namespace
}  // namespace tolvane
