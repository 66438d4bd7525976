#include "analysis/lists/FoldedStringSet.h"

#include <cstring>

#include "analysis/TextHelpers.h"

namespace tolvane {

namespace {

constexpr std::size_t kInitialSlots = 64;
constexpr std::size_t kBlockSize = 1 << 20;
constexpr int kOffsetBits = 24;
constexpr std::uint64_t kPositionMask = (std::uint64_t{1} << 40) - 1;

// The slot's hash part: the top 24 bits of the hash.
constexpr std::uint64_t HashTag(std::uint64_t hash) {
    return hash & ~kPositionMask;
}

// The first slot to try, from the tag alone, so that growing needs no text.
inline std::size_t HomeSlot(std::uint64_t hash, std::size_t slotCount) {
    return static_cast<std::size_t>(((hash >> 40) * slotCount) >> 24);
}

}  // namespace

std::uint64_t FoldedHash(std::string_view text) {
    // FNV-1a over the folded bytes, with a final mix so the low bits pick slots well.
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= UpperCaseByte(static_cast<unsigned char>(c));
        hash *= 1099511628211ull;
    }
    hash ^= hash >> 32;
    hash *= 0xd6e8feb86659fd93ull;
    return hash ^ (hash >> 32);
}

bool FoldedEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && UpperCaseByte(static_cast<unsigned char>(a[i])) !=
                                UpperCaseByte(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view FoldedStringSet::TextAt(std::uint64_t position) const {
    const char* at =
        blocks_[position >> kOffsetBits].get() + (position & ((1u << kOffsetBits) - 1));
    std::size_t length = 0;
    std::memcpy(&length, at, sizeof length);
    return std::string_view(at + sizeof length, length);
}

std::size_t FoldedStringSet::FindSlot(std::string_view text, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = HomeSlot(hash, slots_.size());; i = (i + 1) & mask) {
        std::uint64_t slot = slots_[i];
        if (slot == 0) return i;
        if (HashTag(slot) == HashTag(hash) &&
            FoldedEqual(TextAt((slot & kPositionMask) - 1), text)) {
            return i;
        }
    }
}

bool FoldedStringSet::Contains(std::string_view text) const {
    if (count_ == 0) return false;
    return slots_[FindSlot(text, FoldedHash(text))] != 0;
}

bool FoldedStringSet::Add(std::string_view text) {
    return Add(text, FoldedHash(text));
}

void FoldedStringSet::Prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[HomeSlot(hash, slots_.size())]);
}

bool FoldedStringSet::Add(std::string_view text, std::uint64_t hash) {
    // Grow at a load of 0.7: linear probing stays short and the table small.
    if ((count_ + 1) * 10 > slots_.size() * 7) Grow();
    std::uint64_t& slot = slots_[FindSlot(text, hash)];
    if (slot != 0) return false;
    slot = HashTag(hash) | (Store(text) + 1);
    ++count_;
    return true;
}

// Copies the text, after its length, into the current block (or a block of its own when it
// is larger than a block) and returns its position: block number and offset.
std::uint64_t FoldedStringSet::Store(std::string_view text) {
    std::size_t length = text.size();
    std::size_t needed = sizeof length + length;
    if (blocks_.empty() || blockUsed_ + needed > blockSize_) {
        blockSize_ = std::max(kBlockSize, needed);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
        blockUsed_ = 0;
    }
    char* at = blocks_.back().get() + blockUsed_;
    std::memcpy(at, &length, sizeof length);
    if (length != 0) std::memcpy(at + sizeof length, text.data(), length);
    std::uint64_t position = ((blocks_.size() - 1) << kOffsetBits) | blockUsed_;
    blockUsed_ += needed;
    return position;
}

void FoldedStringSet::Grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? kInitialSlots : old.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0) continue;
        std::size_t i = HomeSlot(slot, slots_.size());
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

void FoldedStringSet::Clear() {
    slots_.clear();
    blocks_.clear();
    blockUsed_ = 0;
    blockSize_ = 0;
    count_ = 0;
}

}  // namespace tolvane
