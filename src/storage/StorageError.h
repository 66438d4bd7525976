#pragma once

#include <string>
#include <vector>

namespace tolvane {

// Something that could not be read or written: what (a path, or a secret's name) and why.
struct StorageError {
    std::string target;
    std::string reason;

    std::string Message() const { return target + ": " + reason; }
};

// The failures of an operation that writes or reads several things; empty when all went well.
using StorageErrors = std::vector<StorageError>;

}  // namespace tolvane
