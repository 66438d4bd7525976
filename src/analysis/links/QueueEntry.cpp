/*
 * Writes queue entries as depth, "!" and address, and reads them back by splitting at the first
 * "!".
 */
#include "analysis/links/QueueEntry.h"

#include <charconv>

namespace tolvane {

std::string MakeQueueEntry(int depth, std::string_view address) {
    // A 32-bit int needs at most 11 characters, sign included.
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, depth);
    std::string entry;
    entry.reserve(static_cast<std::size_t>(written.ptr - digits) + 1 + address.size());
    entry.append(digits, written.ptr);
    entry += '!';
    entry += address;
    return entry;
}

int EntryDepth(std::string_view entry) {
    const std::string_view digits = entry.substr(0, entry.find('!'));
    int depth = 0;
    // Without a "!", the whole entry is parsed. A failed parse leaves depth at 0. "12x!a" gives
    // 12.
    std::from_chars(digits.data(), digits.data() + digits.size(), depth);
    return depth;
}

std::string_view EntryAddress(std::string_view entry) {
    const std::size_t bang = entry.find('!');
    return bang == std::string_view::npos ? std::string_view() : entry.substr(bang + 1);
}

}  // namespace tolvane
