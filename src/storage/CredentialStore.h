#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// A protected store of secrets, each kept under a name. The window's store is the desktop's
// keyring; MemoryCredentialStore keeps them for the session only. A store that does not answer
// behaves as one without entries.
class CredentialStore {
  public:
    virtual ~CredentialStore() = default;
    // The secret kept under the name; nothing when there is none or the store does not answer.
    virtual std::optional<std::string> Load(std::string_view name) = 0;
    // Keeps the secret under the name, replacing an earlier one; false when the store refused.
    virtual bool Save(std::string_view name, std::string_view secret) = 0;
    // Removes the secret kept under the name; true also when there was none.
    virtual bool Forget(std::string_view name) = 0;
};

}  // namespace tolvane
