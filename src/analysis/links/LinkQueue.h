#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "analysis/lists/FoldedStringSet.h"
#include "analysis/lists/SortedStringList.h"

namespace tolvane {

// The links still to fetch: queue entries (see QueueEntry.h) kept in text order and taken from
// the front, at most one per address (letter case ignored), so that no address is fetched twice
// because it was found at two depths before its turn came. An address queued again at a smaller
// depth moves to that depth; at the same or a greater depth it is not queued again.
//
// The queue also keeps to a memory limit: a page that generates links without end (a calendar,
// a session id in every address) must not take all the memory. Past the limit new links are
// dropped and counted.
class LinkQueue {
  public:
    LinkQueue() = default;
    LinkQueue(const LinkQueue&) = delete;
    LinkQueue& operator=(const LinkQueue&) = delete;

    // Queues the address at the depth under the rules above; returns whether the queue changed.
    bool Add(int depth, std::string_view address);
    // Puts a taken entry back (a request a pause interrupted, the entry Continue fetches again),
    // whatever the memory limit says.
    void PutBack(std::string_view entry);
    // Removes and returns the first entry; the queue must not be empty.
    std::string TakeFirst();
    void Clear();

    // A paced crawl takes entries host by host: with the host index on, TakeFirstReady gives the
    // first entry of a host that is not held, so a host that must wait does not keep the others
    // waiting, and each host's entries still come in queue order. Among the hosts, the smallest
    // depth goes first, and of hosts at one depth the one served longest ago. Turning it on indexes
    // the entries queued so far; turning it off lets go of every hold.
    void IndexByHost(bool on);
    bool IndexedByHost() const { return indexedByHost_; }
    // Holds a host's entries back from TakeFirstReady, or lets them go again.
    void HoldHost(std::string_view hostKey, bool held);
    bool HostHeld(std::string_view hostKey) const;
    // Removes and returns the first entry of a host that is not held; nothing when every queued
    // entry's host is held (or the queue is empty). Needs the host index.
    std::optional<std::string> TakeFirstReady();
    // Whether the host has entries queued. Needs the host index.
    bool HostHasEntries(std::string_view hostKey) const;

    // Whether this very entry (depth and address) is queued.
    bool Contains(std::string_view entry) const { return entries_.Contains(entry); }
    bool ContainsAddress(std::string_view address) const;
    std::size_t Count() const { return entries_.Count(); }
    bool Empty() const { return entries_.Empty(); }
    const SortedStringList& Entries() const { return entries_; }

    // About how much memory the queue holds, in bytes.
    std::size_t MemoryBytes() const;
    void SetMemoryLimit(std::size_t bytes) { memoryLimit_ = bytes; }
    // Links refused for memory since the last Clear().
    std::size_t DroppedForMemory() const { return droppedForMemory_; }

  private:
    struct FoldedHasher {
        std::size_t operator()(std::string_view text) const { return FoldedHash(text); }
    };
    struct FoldedEquality {
        bool operator()(std::string_view a, std::string_view b) const { return FoldedEqual(a, b); }
    };
    // The entries of one host in queue order, and whether the host is held back.
    struct EntryLess {
        bool operator()(const std::string* a, const std::string* b) const {
            return CompareFolded(*a, *b) < 0;
        }
    };
    struct HostLine {
        std::set<const std::string*, EntryLess> entries;
        bool held = false;
        std::uint64_t lastTaken = 0;  // when TakeFirstReady last took from it; 0: never
    };
    // The order in which ready hosts are served: by the depth of their first entry, then the
    // host served longest ago first (so that a host freed at once does not take every turn and
    // leave a tail of long sites to the end), then by their first entry.
    struct HeadLess {
        bool operator()(const HostLine* a, const HostLine* b) const {
            const std::string_view headA = **a->entries.begin();
            const std::string_view headB = **b->entries.begin();
            const int depths =
                headA.substr(0, headA.find('!')).compare(headB.substr(0, headB.find('!')));
            if (depths != 0) return depths < 0;
            if (a->lastTaken != b->lastTaken) return a->lastTaken < b->lastTaken;
            const int order = CompareFolded(headA, headB);
            return order != 0 ? order < 0 : a < b;
        }
    };
    void Insert(int depth, std::string_view address);
    // Takes the stored entry out of the queue and its indexes; returns its text.
    std::string Remove(const std::string* stored);
    void IndexEntry(const std::string* stored);
    void UnindexEntry(const std::string* stored);

    SortedStringList entries_;
    // The address part of every entry, viewing the entry's own text (which never moves), to
    // the entry.
    std::unordered_map<std::string_view, const std::string*, FoldedHasher, FoldedEquality>
        byAddress_;
    bool indexedByHost_ = false;
    std::unordered_map<std::string, HostLine> hosts_;
    // The hosts that are not held and have entries, by their first entry.
    std::set<HostLine*, HeadLess> readyHosts_;
    std::uint64_t takes_ = 0;
    std::size_t memoryLimit_ = static_cast<std::size_t>(-1);
    std::size_t droppedForMemory_ = 0;
};

// The key a paced crawl knows a host by: the host of the address in lower case.
std::string HostKeyOf(std::string_view address);

// About how much memory a sorted list of this many entries and text bytes holds: the text and,
// per entry, the tree node, the string and the index slot.
std::size_t ApproximateListMemory(std::size_t count, std::size_t textBytes);

}  // namespace tolvane
