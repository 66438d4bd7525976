#include "ui/KeychainCredentialStore.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>

namespace tolvane {
namespace {

using Clock = std::chrono::steady_clock;

// Run by the test `keychain_without_a_session_bus`, whose bus address leads nowhere.
TEST(KeychainCredentialStore, WithoutAKeyringFindsNothingAndRefusesPromptly) {
    KeychainCredentialStore store(QStringLiteral("Tolvane test"));
    const auto began = Clock::now();
    EXPECT_EQ(store.Load("Edit17"), std::nullopt);
    EXPECT_FALSE(store.Save("Edit17", "s3cret"));
    EXPECT_EQ(store.Load("Edit17"), std::nullopt);
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(10));
}

// Run by the test `keychain_with_a_keyring`, inside a session bus with an unlocked keyring.
TEST(KeychainCredentialStore, KeepsSecretsInTheKeyring) {
    KeychainCredentialStore store(QStringLiteral("Tolvane test"));
    ASSERT_TRUE(store.Save("Edit15", "proxy p=ss; with UTF-8 \xc3\xa9"));
    ASSERT_TRUE(store.Save("Edit17", "site"));
    EXPECT_EQ(store.Load("Edit15"), "proxy p=ss; with UTF-8 \xc3\xa9");
    EXPECT_EQ(store.Load("Edit17"), "site");

    // A second store object, as at the next start, reads the same entries.
    KeychainCredentialStore nextStart(QStringLiteral("Tolvane test"));
    EXPECT_EQ(nextStart.Load("Edit17"), "site");
    ASSERT_TRUE(nextStart.Forget("Edit17"));
    EXPECT_EQ(store.Load("Edit17"), std::nullopt);
    // Forgetting what is not there is no failure.
    EXPECT_TRUE(store.Forget("Edit17"));
    // Other services' entries are apart.
    EXPECT_EQ(KeychainCredentialStore(QStringLiteral("Another")).Load("Edit15"), std::nullopt);
}

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
