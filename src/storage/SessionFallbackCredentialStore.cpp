#include "storage/SessionFallbackCredentialStore.h"

namespace tolvane {

std::optional<std::string> SessionFallbackCredentialStore::Load(std::string_view name) {
    // A secret the protected store refused this session is newer than what that store holds.
    if (std::optional<std::string> held = sessionOnly_.Load(name)) return held;
    return protectedStore_.Load(name);
}

bool SessionFallbackCredentialStore::Save(std::string_view name, std::string_view secret) {
    if (protectedStore_.Save(name, secret)) {
        sessionOnly_.Forget(name);
        return true;
    }
    return sessionOnly_.Save(name, secret);
}

bool SessionFallbackCredentialStore::Forget(std::string_view name) {
    sessionOnly_.Forget(name);
    return protectedStore_.Forget(name);
}

}  // namespace tolvane
