#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tolvane {

// Hash and equality that ignore ASCII letter case, matching the order of SortedStringList.
std::uint64_t FoldedHash(std::string_view text);
bool FoldedEqual(std::string_view a, std::string_view b);

// A set of texts without duplicates under ASCII case folding, for memories that are only asked
// "seen before?" and "how many?" (the addresses already reported). Constant-time look-up and
// insertion; the first spelling added is kept. The table is open-addressed with 8-byte slots
// and the texts are packed, each after its length, into blocks that never move: hundreds of
// thousands of entries cost no allocation each and little memory.
class FoldedStringSet {
  public:
    FoldedStringSet() = default;
    FoldedStringSet(const FoldedStringSet&) = delete;
    FoldedStringSet& operator=(const FoldedStringSet&) = delete;

    // Adds the text unless an equal one is present; returns whether it was added.
    bool Add(std::string_view text);
    // Add with the text's FoldedHash already known.
    bool Add(std::string_view text, std::uint64_t hash);
    // Starts loading the table memory that a text of this hash will need, so that a batch of
    // look-ups waits for memory once rather than once each.
    void Prefetch(std::uint64_t hash) const;
    bool Contains(std::string_view text) const;
    void Clear();
    std::size_t Count() const { return count_; }

  private:
    // A slot holds 24 bits of the text's hash over the text's 40-bit arena position plus one;
    // 0 marks a free slot.
    std::size_t FindSlot(std::string_view text, std::uint64_t hash) const;
    std::string_view TextAt(std::uint64_t position) const;
    std::uint64_t Store(std::string_view text);
    void Grow();

    std::vector<std::uint64_t> slots_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockUsed_ = 0;
    std::size_t blockSize_ = 0;
    std::size_t count_ = 0;
};

}  // namespace tolvane
