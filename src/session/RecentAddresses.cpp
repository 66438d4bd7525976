/*
 * Compares the address with every kept one through CompareFolded; only a new one is inserted at
 * the front.
 */
#include "session/RecentAddresses.h"

#include "analysis/lists/SortedStringList.h"

namespace tolvane {

bool RecentAddresses::Remember(const std::string& address) {
    for (const std::string& known : addresses_) {
        if (CompareFolded(known, address) == 0) return false;
    }
    addresses_.insert(addresses_.begin(), address);
    return true;
}

}  // namespace tolvane
