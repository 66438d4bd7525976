#pragma once

#include "storage/CredentialStore.h"
#include "storage/MemoryCredentialStore.h"

namespace tolvane {

// The window's store: the protected store when it answers, otherwise memory for this session
// only, so that a password typed while no keyring runs still works until the program ends and
// is never written anywhere in the clear.
class SessionFallbackCredentialStore : public CredentialStore {
  public:
    explicit SessionFallbackCredentialStore(CredentialStore& protectedStore)
        : protectedStore_(protectedStore) {}

    std::optional<std::string> Load(std::string_view name) override;
    // Keeps the secret in memory when the protected store refuses it; never fails.
    bool Save(std::string_view name, std::string_view secret) override;
    bool Forget(std::string_view name) override;

  private:
    CredentialStore& protectedStore_;
    MemoryCredentialStore sessionOnly_;
};

}  // namespace tolvane
