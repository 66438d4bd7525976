#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/html/TokenSink.h"

namespace tolvane::html {

// Answers "has the tag being read an attribute of this name already?" in constant time however
// many attributes the tag has, so that a tag of a hundred thousand attributes is still read in
// linear time. It keeps positions in the tag's attribute list, not views of the names, since
// the names move when the list grows.
class AttributeNameIndex {
  public:
    // Forgets the attributes of the previous tag, in constant time; memory is kept for reuse.
    void Reset();
    // Indexes the last of the attributes unless one of the others has its name; returns whether
    // it was indexed (false: it repeats a name). Between two Resets every call must pass the
    // attributes that the calls before indexed, unchanged and in the same places.
    bool AddIfNew(std::span<const Attribute> attributes);

  private:
    // 32 bits of the name's hash, and the attribute's index plus one (0 marks a free slot). A
    // tag of 2^32 attributes would need far more input than a page can have.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = 0;
    };
    // The free slot where a name of this hash goes, or the slot of an equal name.
    std::size_t Probe(std::span<const Attribute> attributes, std::uint32_t hash,
                      const std::string& name) const;
    void Grow();

    std::vector<Slot> slots_;
    std::vector<Slot> spare_;
    // Attributes [0, indexed_) are in the table.
    std::size_t indexed_ = 0;
};

}  // namespace tolvane::html
