/*
 * Keeps the queue's entry texts in entries_, and maps each entry's address part, a view into the
 * stored text, to that entry in byAddress_ so that an address is queued once. With the host index
 * on, hosts_ groups entry pointers by lower-cased host, and readyHosts_ orders the lines that are
 * not held and have entries. Insert and Remove are the only paths that touch all three. Because
 * HeadLess reads a line's first entry and lastTaken, a line must leave readyHosts_ before either
 * changes and return after.
 */
#include "analysis/links/LinkQueue.h"

#include "analysis/Ascii.h"
#include "analysis/links/QueueEntry.h"
#include "analysis/links/UrlParts.h"

namespace tolvane {

namespace {

// A tree node with its string and allocator overhead, and an index slot at half load.
constexpr std::size_t kListEntryOverhead = 112;
// An entry of the address map: its node, its bucket and allocator overhead.
constexpr std::size_t kAddressEntryOverhead = 64;
// An entry of a host's line in the host index.
constexpr std::size_t kHostEntryOverhead = 48;

}  // namespace

std::string HostKeyOf(std::string_view address) {
    std::string scratch;
    return AsciiLowered(SplitUrlView(address, scratch).host);
}

// For example, 100 entries with 3000 text bytes are reckoned as 3000 + 100 × 112 = 14200 bytes.
std::size_t ApproximateListMemory(std::size_t count, std::size_t textBytes) {
    return textBytes + count * kListEntryOverhead;
}

std::size_t LinkQueue::MemoryBytes() const {
    return ApproximateListMemory(entries_.Count(), entries_.TextBytes()) +
           byAddress_.size() * kAddressEntryOverhead +
           (indexedByHost_ ? entries_.Count() * kHostEntryOverhead : 0);
}

bool LinkQueue::ContainsAddress(std::string_view address) const {
    return byAddress_.contains(address);
}

// The map key views the stored string, not entry, which dies when Insert returns.
void LinkQueue::Insert(int depth, std::string_view address) {
    const std::string entry = MakeQueueEntry(depth, address);
    const std::string* stored = entries_.AddAndFind(entry);
    byAddress_.emplace(EntryAddress(*stored), stored);
    if (indexedByHost_) IndexEntry(stored);
}

// The map and host index are updated while the stored string still exists, and its text is copied
// before entries_.Remove destroys it.
std::string LinkQueue::Remove(const std::string* stored) {
    if (indexedByHost_) UnindexEntry(stored);
    byAddress_.erase(EntryAddress(*stored));
    std::string text = *stored;
    entries_.Remove(text);
    return text;
}

// A held line is never in readyHosts_. An empty line is not there either, so only a ready line
// with entries is erased before the new entry can change its head.
void LinkQueue::IndexEntry(const std::string* stored) {
    HostLine& line = hosts_[HostKeyOf(EntryAddress(*stored))];
    const bool ready = !line.held;
    if (ready && !line.entries.empty()) readyHosts_.erase(&line);
    line.entries.insert(stored);
    if (ready) readyHosts_.insert(&line);
}

// An empty line that is held is kept so that the hold still applies to entries added later.
void LinkQueue::UnindexEntry(const std::string* stored) {
    const auto found = hosts_.find(HostKeyOf(EntryAddress(*stored)));
    if (found == hosts_.end()) return;
    HostLine& line = found->second;
    const bool ready = !line.held;
    if (ready) readyHosts_.erase(&line);
    line.entries.erase(stored);
    if (!line.entries.empty()) {
        if (ready) readyHosts_.insert(&line);
    } else if (!line.held) {
        hosts_.erase(found);
    }
}

void LinkQueue::IndexByHost(bool on) {
    if (on == indexedByHost_) return;
    readyHosts_.clear();
    hosts_.clear();
    indexedByHost_ = on;
    if (!on) return;
    for (const std::string& entry : entries_)
        IndexEntry(&entry);
}

// Holding a host with no line creates an empty held line, so its later entries arrive held.
void LinkQueue::HoldHost(std::string_view hostKey, bool held) {
    if (!indexedByHost_) return;
    const std::string key(hostKey);
    auto found = hosts_.find(key);
    if (found == hosts_.end()) {
        if (!held) return;
        found = hosts_.emplace(key, HostLine{}).first;
    }
    HostLine& line = found->second;
    if (line.held == held) return;
    if (held) {
        if (!line.entries.empty()) readyHosts_.erase(&line);
        line.held = true;
        return;
    }
    line.held = false;
    if (line.entries.empty()) {
        hosts_.erase(found);
    } else {
        readyHosts_.insert(&line);
    }
}

bool LinkQueue::HostHeld(std::string_view hostKey) const {
    const auto found = hosts_.find(std::string(hostKey));
    return found != hosts_.end() && found->second.held;
}

bool LinkQueue::HostHasEntries(std::string_view hostKey) const {
    const auto found = hosts_.find(std::string(hostKey));
    return found != hosts_.end() && !found->second.entries.empty();
}

// Re-inserting with a fresh takes_ value puts the host behind the others of its depth. Remove then
// takes the line out and puts it back (or drops it when emptied) under its new head.
std::optional<std::string> LinkQueue::TakeFirstReady() {
    if (readyHosts_.empty()) return std::nullopt;
    HostLine* line = *readyHosts_.begin();
    const std::string* first = *line->entries.begin();
    // The host's turn is taken: it goes behind the hosts of its depth served before it.
    readyHosts_.erase(readyHosts_.begin());
    line->lastTaken = ++takes_;
    readyHosts_.insert(line);
    return Remove(first);
}

// A known address at a greater depth is moved even past the memory limit, since the entry count
// does not grow. A new 40-byte address is reckoned at 40 + 4 + 112 + 64 = 220 bytes.
bool LinkQueue::Add(int depth, std::string_view address) {
    const auto found = byAddress_.find(address);
    if (found != byAddress_.end()) {
        const std::string* queued = found->second;
        if (EntryDepth(*queued) <= depth) return false;
        Remove(queued);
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
        Remove(found->second);
    }
    Insert(depth, address);
}

// Without the index, the map entry is erased first because its key views the text that TakeFirst
// destroys.
std::string LinkQueue::TakeFirst() {
    if (indexedByHost_) return Remove(&*entries_.begin());
    const std::string& first = *entries_.begin();
    byAddress_.erase(EntryAddress(first));
    return entries_.TakeFirst();
}

// The memory limit and whether the host index is on are kept.
void LinkQueue::Clear() {
    readyHosts_.clear();
    takes_ = 0;
    hosts_.clear();
    byAddress_.clear();
    entries_.Clear();
    droppedForMemory_ = 0;
}

}  // namespace tolvane
