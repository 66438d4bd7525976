/*
 * Keeps secrets in an ordered map under their names, only for the life of the object.
 */
#include "storage/MemoryCredentialStore.h"

namespace tolvane {

std::optional<std::string> MemoryCredentialStore::Load(std::string_view name) {
    // The transparent comparator std::less<> lets a string_view look names up without building a
    // string.
    auto found = secrets_.find(name);
    if (found == secrets_.end()) return std::nullopt;
    return found->second;
}

bool MemoryCredentialStore::Save(std::string_view name, std::string_view secret) {
    // An existing entry is replaced, so Save always succeeds.
    secrets_.insert_or_assign(std::string(name), std::string(secret));
    return true;
}

bool MemoryCredentialStore::Forget(std::string_view name) {
    auto found = secrets_.find(name);
    if (found != secrets_.end()) secrets_.erase(found);
    return true;
}

}  // namespace tolvane
