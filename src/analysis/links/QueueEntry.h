#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// A queue entry is the depth in decimal, "!" and the address, e.g. "2!http://site.org/a.html".
// The queue keeps entries in this text form because its order (depth 1 before 10 before 2, then
// the address) is the order in which a crawl takes them.
std::string MakeQueueEntry(int depth, std::string_view address);
// The depth written before the first "!" (0 when there is none or it is not a number).
int EntryDepth(std::string_view entry);
// The address after the first "!" (empty when there is none).
std::string_view EntryAddress(std::string_view entry);

}  // namespace tolvane
