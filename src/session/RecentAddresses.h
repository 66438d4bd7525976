#pragma once

#include <string>
#include <vector>

namespace tolvane {

// The starting addresses of earlier site searches, newest first, as "Starting URL:" offers
// them. An address is kept once: one that differs from a kept one only in letter case is not
// added again.
class RecentAddresses {
  public:
    RecentAddresses() = default;
    explicit RecentAddresses(std::vector<std::string> addresses)
        : addresses_(std::move(addresses)) {}

    // Puts the address at the top unless it is kept already; true when it was added.
    bool Remember(const std::string& address);
    const std::vector<std::string>& Addresses() const { return addresses_; }

  private:
    std::vector<std::string> addresses_;
};

}  // namespace tolvane
