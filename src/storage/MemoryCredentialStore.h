#pragma once

#include <map>
#include <string>

#include "storage/CredentialStore.h"

namespace tolvane {

// Secrets kept in memory until the process ends: the store of tests, and of a session in which
// no protected store answers (the passwords are then asked for again at the next start).
class MemoryCredentialStore : public CredentialStore {
  public:
    std::optional<std::string> Load(std::string_view name) override;
    bool Save(std::string_view name, std::string_view secret) override;
    bool Forget(std::string_view name) override;

  private:
    std::map<std::string, std::string, std::less<>> secrets_;
};

}  // namespace tolvane
