#pragma once

#include <QString>

#include "storage/CredentialStore.h"

namespace tolvane {

// The desktop's keyring (the Secret Service, through QtKeychain), one entry per name under the
// program's service name. Never falls back to a file in the clear: a keyring that does not
// answer makes Load find nothing and Save and Forget fail.
class KeychainCredentialStore : public CredentialStore {
  public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Tolvane E-mail finder"))
        : service_(std::move(service)) {}

    std::optional<std::string> Load(std::string_view name) override;
    bool Save(std::string_view name, std::string_view secret) override;
    bool Forget(std::string_view name) override;

  private:
    QString service_;
};

}  // namespace tolvane
