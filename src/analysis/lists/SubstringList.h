#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// A list of filter entries, each searched anywhere in a text without regard to ASCII letter
// case; an empty entry never matches. The folded form is prepared when the list is set, so a
// test costs one pass over the text.
class SubstringList {
  public:
    SubstringList() = default;
    explicit SubstringList(std::vector<std::string> entries);
    SubstringList(std::initializer_list<std::string_view> entries);

    // Whether at least one entry occurs in the text.
    bool AnyOccursIn(std::string_view text) const;

    const std::vector<std::string>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }

  private:
    std::vector<std::string> entries_;
    // The non-empty entries folded to upper case, grouped by first byte: those beginning with
    // byte b are folded_[bucketStart_[b]] up to folded_[bucketStart_[b + 1]].
    std::vector<std::string> folded_;
    std::array<std::uint32_t, 257> bucketStart_{};
    // A quick refusal: the first one or two folded bytes of every entry. Positions of a text
    // where no entry begins are passed over without looking at the entries.
    std::bitset<256> oneByteEntries_;
    std::vector<std::uint64_t> firstPairs_;  // 65,536 bits, one per pair of bytes
    bool HasFirstPair(unsigned char a, unsigned char b) const {
        const unsigned pair = (static_cast<unsigned>(a) << 8) | b;
        return (firstPairs_[pair >> 6] >> (pair & 63)) & 1u;
    }
};

}  // namespace tolvane
