/*
 * Tests queue entries of the text form depth!address and the LinkQueue that holds them. The queue
 * keeps one entry per address at its smallest depth, compared without letter case, and gives
 * entries in text order. It is bounded by a memory limit and can be indexed by host, so that
 * TakeFirstReady serves hosts in turn and skips held ones. The CaseKeyedAddress tests show that
 * marking upper-case letters after the host with a DEL byte lets the case-blind comparison tell
 * path spellings apart, while hosts and escape digits still match.
 */
#include "analysis/links/LinkQueue.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/links/CaseKeyedAddress.h"
#include "analysis/links/QueueEntry.h"

namespace tolvane {
namespace {

// Copies the entries into a vector so EXPECT_EQ can compare them with a list.
std::vector<std::string> Entries(const LinkQueue& queue) {
    return std::vector<std::string>(queue.Entries().begin(), queue.Entries().end());
}

TEST(QueueEntry, MakesAndReadsTheTextForm) {
    struct Row {
        const char* entry;
        int depth;
        const char* address;
    };
    const Row rows[] = {
        {"0!http://a.org/", 0, "http://a.org/"},
        {"12!http://a.org/x!y", 12, "http://a.org/x!y"},  // only the first "!" separates
        {"http://a.org/", 0, ""},                         // no "!": no address
        {"x!http://a.org/", 0, "http://a.org/"},          // not a number: depth 0
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EntryDepth(row.entry), row.depth) << row.entry;
        EXPECT_EQ(EntryAddress(row.entry), row.address) << row.entry;
    }
    // The depth is written in decimal before the first "!"; an address that contains "!" survives
    // the round trip because reading splits only at the first one.
    EXPECT_EQ(MakeQueueEntry(0, "http://a.org/"), "0!http://a.org/");
    EXPECT_EQ(MakeQueueEntry(10, "http://a.org/x!y"), "10!http://a.org/x!y");
    const std::string made = MakeQueueEntry(7, "http://b.org/");
    EXPECT_EQ(EntryDepth(made), 7);
    EXPECT_EQ(EntryAddress(made), "http://b.org/");
}

TEST(LinkQueue, KeepsOneEntryPerAddressAtItsSmallestDepth) {
    LinkQueue queue;
    // Add returns true only when it changes the queue: a new address, or a smaller depth for a
    // queued one.
    EXPECT_TRUE(queue.Add(3, "http://a.org/x"));
    EXPECT_FALSE(queue.Add(3, "http://a.org/x"));
    EXPECT_FALSE(queue.Add(5, "HTTP://A.ORG/X")) << "a greater depth, letter case aside";
    EXPECT_TRUE(queue.Add(1, "http://A.org/x")) << "a smaller depth moves the entry";
    EXPECT_TRUE(queue.Add(2, "http://a.org/y"));
    // The moved entry keeps the spelling of the Add that moved it, A.org, and the depth-3 entry is
    // gone.
    EXPECT_EQ(Entries(queue), (std::vector<std::string>{"1!http://A.org/x", "2!http://a.org/y"}));
    // ContainsAddress ignores letter case and depth, while Contains needs the whole entry text.
    EXPECT_TRUE(queue.ContainsAddress("http://a.org/X"));
    EXPECT_FALSE(queue.Contains("3!http://a.org/x"));

    EXPECT_EQ(queue.TakeFirst(), "1!http://A.org/x");
    EXPECT_FALSE(queue.ContainsAddress("http://a.org/x"));
    EXPECT_TRUE(queue.Add(4, "http://a.org/x")) << "once taken, the queue forgets the address";
    // The queue now holds the re-added x and the untouched y.
    EXPECT_EQ(queue.Count(), 2u);
}

TEST(LinkQueue, TakesEntriesInTextOrder) {
    LinkQueue queue;
    queue.Add(2, "http://h.org/two");
    queue.Add(10, "http://h.org/ten");
    queue.Add(1, "http://h.org/one");
    std::vector<std::string> taken;
    while (!queue.Empty())
        taken.push_back(queue.TakeFirst());
    // Order is by entry text, not by numeric depth: "10!" sorts before "2!" because '1' < '2'.
    EXPECT_EQ(taken, (std::vector<std::string>{"1!http://h.org/one", "10!http://h.org/ten",
                                               "2!http://h.org/two"}));
    // With every entry taken, MemoryBytes is back to zero, so each take releases what its entry
    // used.
    EXPECT_EQ(queue.MemoryBytes(), 0u);
}

TEST(LinkQueue, PutBackIgnoresTheLimitAndKeepsTheSmallerDepth) {
    LinkQueue queue;
    // A limit of 0 makes Add refuse everything, yet PutBack still inserts; of three put-backs for
    // one address only depth 1 is left.
    queue.SetMemoryLimit(0);
    EXPECT_FALSE(queue.Add(0, "http://a.org/"));
    queue.PutBack("2!http://a.org/back");
    queue.PutBack("1!http://a.org/back");
    queue.PutBack("3!http://a.org/back");
    EXPECT_EQ(Entries(queue), (std::vector<std::string>{"1!http://a.org/back"}));
}

TEST(LinkQueue, DropsNewLinksPastItsMemoryLimitAndCountsThem) {
    LinkQueue queue;
    queue.SetMemoryLimit(4096);
    int added = 0;
    // 4096 bytes hold only some of the 1000 addresses; each refused Add counts in
    // DroppedForMemory, and MemoryBytes never passes the limit.
    for (int i = 0; i < 1000; ++i)
        added += queue.Add(1, "http://trap.org/day/" + std::to_string(i)) ? 1 : 0;
    EXPECT_GT(added, 5);
    EXPECT_LT(added, 1000);
    EXPECT_LE(queue.MemoryBytes(), 4096u);
    EXPECT_EQ(queue.DroppedForMemory(), static_cast<std::size_t>(1000 - added));
    // Moving a queued address to a smaller depth needs no more room.
    EXPECT_TRUE(queue.Add(0, "http://trap.org/day/0"));
    // Clear empties the queue and also resets the drop count and the memory used.
    queue.Clear();
    EXPECT_EQ(queue.DroppedForMemory(), 0u);
    EXPECT_EQ(queue.MemoryBytes(), 0u);
}

TEST(LinkQueue, HostIndexGivesTheFirstEntryOfAHostThatIsNotHeld) {
    LinkQueue queue;
    queue.Add(1, "http://b.org/2");
    queue.IndexByHost(true);  // indexes what is queued already
    queue.Add(1, "http://a.org/2");
    queue.Add(1, "http://A.org/1");
    queue.Add(2, "http://b.org/1");
    // Holding a.org makes TakeFirstReady skip its two entries (A.org and a.org share the host),
    // even though they come first in text order.
    queue.HoldHost("a.org", true);
    EXPECT_TRUE(queue.HostHeld("a.org"));
    EXPECT_EQ(queue.TakeFirstReady(), "1!http://b.org/2");
    // An address queued again at a smaller depth moves within its host's line too.
    queue.Add(0, "http://b.org/1");
    // The moved entry comes next; only the held a.org entries remain.
    EXPECT_EQ(queue.TakeFirstReady(), "0!http://b.org/1");
    EXPECT_EQ(queue.TakeFirstReady(), std::nullopt) << "only a.org is left, and it is held";
    EXPECT_FALSE(queue.Empty());
    queue.HoldHost("a.org", false);
    EXPECT_EQ(queue.TakeFirstReady(), "1!http://A.org/1");
    // TakeFirst ignores the host order and simply takes the first entry left.
    EXPECT_EQ(queue.TakeFirst(), "1!http://a.org/2");
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.HostHasEntries("a.org"));
    // A hold outlasts an empty line, and the index off lets go of every hold.
    queue.HoldHost("c.org", true);
    queue.Add(1, "http://c.org/");
    EXPECT_EQ(queue.TakeFirstReady(), std::nullopt);
    queue.IndexByHost(false);
    EXPECT_FALSE(queue.HostHeld("c.org"));
    // With the index off, TakeFirst still gives the c.org entry that was held before.
    EXPECT_EQ(queue.TakeFirst(), "1!http://c.org/");
}

TEST(LinkQueue, HostsOfOneDepthTakeTurnsTheOneServedLongestAgoFirst) {
    LinkQueue queue;
    queue.IndexByHost(true);
    for (const char* address : {"http://a.org/1", "http://a.org/2", "http://a.org/3",
                                "http://b.org/1", "http://b.org/2", "http://c.org/1"}) {
        queue.Add(1, address);
    }
    // c.org gets a depth-0 entry, so it is served first and then waits behind a and b for depth 1.
    queue.Add(0, "http://c.org/");
    std::vector<std::string> taken;
    while (std::optional<std::string> entry = queue.TakeFirstReady())
        taken.push_back(*entry);
    // The smaller depth first; then the hosts in turn, c (served first) before a and b again,
    // each host's entries in queue order.
    EXPECT_EQ(taken,
              (std::vector<std::string>{"0!http://c.org/", "1!http://a.org/1", "1!http://b.org/1",
                                        "1!http://c.org/1", "1!http://a.org/2", "1!http://b.org/2",
                                        "1!http://a.org/3"}));
}

TEST(CaseKeyedAddress, PathAndQueryKeepTheirCaseAndTheKeyGivesTheAddressBack) {
    // "~" stands for the marker byte, DEL.
    const auto marked = [](std::string text) {
        std::replace(text.begin(), text.end(), '~', '\x7f');
        return text;
    };
    struct Row {
        const char* address;
        const char* key;
    };
    // Upper-case letters after the host are lowered and get a DEL before them, and a DEL already
    // present is doubled. Scheme and host stay as written; without a scheme, as in no-scheme/Path,
    // the marking starts after the first "/".
    const Row rows[] = {
        {"http://Site.ORG/FAQ.html", "http://Site.ORG/~f~a~q.html"},
        {"http://site.org/faq.html", "http://site.org/faq.html"},
        {"HTTP://H:80?Q=1#X", "HTTP://H:80?~q=1#~x"},
        {"http://h/a~b", "http://h/a~~b"},
        {"http://H", "http://H"},
        {"no-scheme/Path", "no-scheme/~path"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CaseKeyedAddress(marked(row.address)), marked(row.key)) << row.address;
        // AddressOfCaseKey gives back the exact address for each of these rows.
        EXPECT_EQ(AddressOfCaseKey(marked(row.key)), marked(row.address)) << row.address;
    }
    // Keys of two spellings differ under the queue's comparison; those of two hosts do not.
    LinkQueue queue;
    // Add receives keys here, not plain addresses.
    EXPECT_TRUE(queue.Add(1, CaseKeyedAddress("http://s.org/FAQ.html")));
    EXPECT_TRUE(queue.Add(1, CaseKeyedAddress("http://s.org/faq.html")));
    EXPECT_FALSE(queue.Add(1, CaseKeyedAddress("http://S.ORG/faq.html")));
}

// The hex digits of an escape mean the same in either case (RFC 3986 §6.2.2.1): two spellings
// that differ only there are one address, while the letters of the path keep their case.
TEST(CaseKeyedAddress, EscapesDifferingOnlyInTheCaseOfTheirDigitsAreOneAddress) {
    struct Row {
        const char* first;
        const char* second;
        bool same;
    };
    // Only the two hex digits right after "%" fold: %zz is not an escape and %e lacks a second
    // digit, so their letters keep their case. In %%ea the second "%" starts the escape, while
    // %25ea escapes "%" itself, leaving "ea" as letters that keep their case.
    const Row rows[] = {
        {"http://h/c/t%7e0.html", "http://h/c/t%7E0.html", true},
        {"http://h/a%2fb", "http://h/a%2Fb", true},
        {"http://h/%Fe", "http://h/%fE", true},
        {"http://h/p?q=%c3%a9#%e2", "http://h/p?q=%C3%A9#%E2", true},
        {"http://h/a%2fB", "http://h/a%2Fb", false},
        {"http://h/c/T%7e0.html", "http://h/c/t%7E0.html", false},
        {"http://h/%zz", "http://h/%ZZ", false},
        {"http://h/%e", "http://h/%E", false},
        {"http://h/%%ea", "http://h/%%EA", true},
        {"http://h/%25ea", "http://h/%25EA", false},
    };
    for (const Row& row : rows) {
        const std::string first = CaseKeyedAddress(row.first);
        const std::string second = CaseKeyedAddress(row.second);
        EXPECT_EQ(first == second, row.same) << row.first << " " << row.second;
        LinkQueue queue;
        EXPECT_TRUE(queue.Add(1, first));
        // Add refuses the second key exactly when the two keys are equal, so the queue treats them
        // as one address.
        EXPECT_EQ(queue.Add(1, second), !row.same) << row.first << " " << row.second;
    }
    // The address a key gives back writes its escapes with upper-case digits.
    EXPECT_EQ(AddressOfCaseKey(CaseKeyedAddress("http://h/c/t%7e0.html?a=%c3%a9&B=%2f")),
              "http://h/c/t%7E0.html?a=%C3%A9&B=%2F");
}

}  // namespace
}  // namespace tolvane
