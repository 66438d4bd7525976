#include "analysis/links/LinkQueue.h"

#include "analysis/links/QueueEntry.h"

namespace tolvane {

namespace {

// A tree node with its string and allocator overhead, and an index slot at half load.
constexpr std::size_t kListEntryOverhead = 112;
// An entry of the address map: its node, its bucket and allocator overhead.
constexpr std::size_t kAddressEntryOverhead = 64;

}  // namespace

std::size_t ApproximateListMemory(std::size_t count, std::size_t textBytes) {
    return textBytes + count * kListEntryOverhead;
}

std::size_t LinkQueue::MemoryBytes() const {
    return ApproximateListMemory(entries_.Count(), entries_.TextBytes()) +
           byAddress_.size() * kAddressEntryOverhead;
}

bool LinkQueue::ContainsAddress(std::string_view address) const {
    return byAddress_.contains(address);
}

void LinkQueue::Insert(int depth, std::string_view address) {
    const std::string entry = MakeQueueEntry(depth, address);
    const std::string* stored = entries_.AddAndFind(entry);
    byAddress_.emplace(EntryAddress(*stored), stored);
}

bool LinkQueue::Add(int depth, std::string_view address) {
    const auto found = byAddress_.find(address);
    if (found != byAddress_.end()) {
        const std::string* queued = found->second;
        if (EntryDepth(*queued) <= depth) return false;
        byAddress_.erase(found);
        entries_.Remove(*queued);
        Insert(depth, address);
        return true;
    }
    const std::size_t growth =
        address.size() + 4 + kListEntryOverhead + kAddressEntryOverhead;  // 4: depth and "!"
    if (MemoryBytes() + growth > memoryLimit_) {
        ++droppedForMemory_;
        return false;
    }
    Insert(depth, address);
    return true;
}

void LinkQueue::PutBack(std::string_view entry) {
    const int depth = EntryDepth(entry);
    const std::string_view address = EntryAddress(entry);
    const auto found = byAddress_.find(address);
    if (found != byAddress_.end()) {
        if (EntryDepth(*found->second) <= depth) return;
        const std::string* queued = found->second;
        byAddress_.erase(found);
        entries_.Remove(*queued);
    }
    Insert(depth, address);
}

std::string LinkQueue::TakeFirst() {
    const std::string& first = *entries_.begin();
    byAddress_.erase(EntryAddress(first));
    return entries_.TakeFirst();
}

void LinkQueue::Clear() {
    byAddress_.clear();
    entries_.Clear();
    droppedForMemory_ = 0;
}

}  // namespace tolvane
