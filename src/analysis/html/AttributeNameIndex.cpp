#include "analysis/html/AttributeNameIndex.h"

#include "analysis/lists/KeyedHash.h"

namespace tolvane::html {

namespace {

constexpr std::size_t kInitialSlots = 64;

// Keyed per process, since a page chooses the names: with a fixed hash it could choose many
// names of one hash and make every look-up walk them all.
std::uint32_t NameHash(const std::string& name) {
    const std::uint64_t hash = KeyedHash(name);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

}  // namespace

void AttributeNameIndex::Reset() {
    // The slots are trivial, so clearing costs nothing however large the last tag made the
    // table; the memory is kept for the next tag of many attributes.
    slots_.clear();
    indexed_ = 0;
}

// The look-up and the insertion share one probe, so each attribute costs one visit to a table
// that for a large tag lies far outside the cache.
bool AttributeNameIndex::AddIfNew(std::span<const Attribute> attributes) {
    const std::size_t last = attributes.size() - 1;
    // The earlier attributes that were compared one by one, on the first call for the tag.
    for (; indexed_ < last; ++indexed_) {
        if ((indexed_ + 1) * 2 > slots_.size()) Grow();
        const std::uint32_t hash = NameHash(attributes[indexed_].name);
        slots_[Probe(attributes, hash, attributes[indexed_].name)] =
            Slot{hash, static_cast<std::uint32_t>(indexed_ + 1)};
    }
    if ((last + 1) * 2 > slots_.size()) Grow();
    const std::string& name = attributes[last].name;
    const std::uint32_t hash = NameHash(name);
    Slot& slot = slots_[Probe(attributes, hash, name)];
    if (slot.position != 0) return false;
    slot = Slot{hash, static_cast<std::uint32_t>(last + 1)};
    indexed_ = last + 1;
    return true;
}

// Linear probing in a table kept at most half full.
std::size_t AttributeNameIndex::Probe(std::span<const Attribute> attributes, std::uint32_t hash,
                                      const std::string& name) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].position != 0 &&
           !(slots_[i].hash == hash && attributes[slots_[i].position - 1].name == name))
        i = (i + 1) & mask;
    return i;
}

void AttributeNameIndex::Grow() {
    // Copied aside rather than moved, so that both vectors keep their memory from tag to tag.
    spare_.assign(slots_.begin(), slots_.end());
    slots_.assign(spare_.empty() ? kInitialSlots : spare_.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : spare_) {
        if (slot.position == 0) continue;
        std::size_t i = slot.hash & mask;
        while (slots_[i].position != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

}  // namespace tolvane::html
