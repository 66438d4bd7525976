#include "analysis/lists/FoldedStringIndex.h"

#include "analysis/lists/FoldedStringSet.h"

namespace tolvane {

namespace {
constexpr std::size_t kInitialSlots = 16;
}

const std::string* FoldedStringIndex::Find(std::string_view text) const {
    if (count_ == 0) return nullptr;
    const std::uint64_t hash = FoldedHash(text);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(hash);; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.item == nullptr) return nullptr;
        if (slot.hash == hash && FoldedEqual(*slot.item, text)) return slot.item;
    }
}

void FoldedStringIndex::Insert(const std::string* item) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const std::uint64_t hash = FoldedHash(*item);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(hash);
    while (slots_[i].item != nullptr)
        i = (i + 1) & mask;
    slots_[i] = Slot{hash, item};
    ++count_;
}

void FoldedStringIndex::Erase(const std::string* item) {
    if (count_ == 0) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(FoldedHash(*item));
    while (slots_[i].item != item) {
        if (slots_[i].item == nullptr) return;
        i = (i + 1) & mask;
    }
    // Backward-shift deletion: move later entries of the probe run into the gap when the gap
    // lies between their home and their slot, so no look-up stops early at the gap.
    for (std::size_t j = (i + 1) & mask; slots_[j].item != nullptr; j = (j + 1) & mask) {
        const std::size_t home = Home(slots_[j].hash);
        const bool gapOnTheWay = i <= j ? (home <= i || home > j) : (home <= i && home > j);
        if (gapOnTheWay) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = Slot{};
    --count_;
}

void FoldedStringIndex::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? kInitialSlots : old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.item == nullptr) continue;
        std::size_t i = Home(slot.hash);
        while (slots_[i].item != nullptr)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

void FoldedStringIndex::Clear() {
    slots_.clear();
    count_ = 0;
}

}  // namespace tolvane
