#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tolvane {

using HashKey = std::array<std::uint64_t, 2>;

// SipHash-2-4 of the bytes under the 128-bit key: without the key, nobody can choose texts that
// share a hash, so a table keyed by outside text (a page's attribute names) cannot be made to
// degrade.
std::uint64_t SipHash(const HashKey& key, std::string_view bytes);

// A key drawn from the system's random source once per process.
const HashKey& ProcessHashKey();

// SipHash under the process key.
inline std::uint64_t KeyedHash(std::string_view bytes) {
    return SipHash(ProcessHashKey(), bytes);
}

}  // namespace tolvane
