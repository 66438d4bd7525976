#include "storage/SessionFallbackCredentialStore.h"

#include <gtest/gtest.h>

#include "storage/MemoryCredentialStore.h"

namespace tolvane {
namespace {

// A protected store that can be switched to refuse every request, as a keyring that is locked
// or not running does.
class SwitchableStore : public CredentialStore {
  public:
    bool answers = true;
    std::optional<std::string> Load(std::string_view name) override {
        return answers ? kept_.Load(name) : std::nullopt;
    }
    bool Save(std::string_view name, std::string_view secret) override {
        return answers && kept_.Save(name, secret);
    }
    bool Forget(std::string_view name) override { return answers && kept_.Forget(name); }

  private:
    MemoryCredentialStore kept_;
};

TEST(SessionFallbackCredentialStore, KeepsSecretsInTheProtectedStoreWhenItAnswers) {
    SwitchableStore keyring;
    SessionFallbackCredentialStore store(keyring);
    ASSERT_TRUE(store.Save("Edit17", "s3cret"));
    EXPECT_EQ(keyring.Load("Edit17"), "s3cret");
    EXPECT_EQ(store.Load("Edit17"), "s3cret");
    EXPECT_TRUE(store.Forget("Edit17"));
    EXPECT_EQ(keyring.Load("Edit17"), std::nullopt);
}

TEST(SessionFallbackCredentialStore, HoldsARefusedSecretForTheSessionOnly) {
    SwitchableStore keyring;
    ASSERT_TRUE(keyring.Save("Edit15", "old"));
    SessionFallbackCredentialStore store(keyring);
    keyring.answers = false;
    EXPECT_TRUE(store.Save("Edit15", "typed now"));
    // The session sees what was typed, not the older secret of the keyring.
    EXPECT_EQ(store.Load("Edit15"), "typed now");
    keyring.answers = true;
    EXPECT_EQ(keyring.Load("Edit15"), "old");
    EXPECT_EQ(store.Load("Edit15"), "typed now");

    // A later save that the keyring takes replaces the session copy.
    ASSERT_TRUE(store.Save("Edit15", "kept"));
    keyring.answers = false;
    EXPECT_EQ(store.Load("Edit15"), std::nullopt);
    keyring.answers = true;
    EXPECT_EQ(store.Load("Edit15"), "kept");

    // A new session (a new store) starts without the copy.
    keyring.answers = false;
    ASSERT_TRUE(store.Save("Edit17", "only now"));
    SessionFallbackCredentialStore nextSession(keyring);
    EXPECT_EQ(nextSession.Load("Edit17"), std::nullopt);
}

}  // namespace
}  // namespace tolvane
