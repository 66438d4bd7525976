#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// An index over strings owned elsewhere (whose addresses never change), answering "is a text
// equal to one of them, ignoring ASCII letter case?" in constant time. Open addressing with the
// hash kept in the slot, so a look-up usually touches one slot and one string.
class FoldedStringIndex {
  public:
    // The indexed string equal to the text, or null.
    const std::string* Find(std::string_view text) const;
    // Indexes a string that no indexed string equals.
    void Insert(const std::string* item);
    // Removes an indexed string (the very object).
    void Erase(const std::string* item);
    void Clear();

  private:
    struct Slot {
        std::uint64_t hash = 0;
        const std::string* item = nullptr;
    };
    std::size_t Home(std::uint64_t hash) const { return hash & (slots_.size() - 1); }
    void Grow();

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace tolvane
