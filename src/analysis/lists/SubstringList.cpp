#include "analysis/lists/SubstringList.h"

#include <algorithm>

#include "analysis/TextHelpers.h"

namespace tolvane {

namespace {

std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        c = static_cast<char>(UpperCaseByte(static_cast<unsigned char>(c)));
    return folded;
}

// Whether `foldedEntry` occurs in `text` at offset `at`, folding the text as it goes.
bool FoldedMatchAt(std::string_view text, std::size_t at, const std::string& foldedEntry) {
    if (foldedEntry.size() > text.size() - at) return false;
    for (std::size_t k = 0; k < foldedEntry.size(); ++k) {
        if (UpperCaseByte(static_cast<unsigned char>(text[at + k])) !=
            static_cast<unsigned char>(foldedEntry[k])) {
            return false;
        }
    }
    return true;
}

}  // namespace

SubstringList::SubstringList(std::vector<std::string> entries) : entries_(std::move(entries)) {
    for (const std::string& entry : entries_) {
        if (!entry.empty()) folded_.push_back(Folded(entry));
    }
    std::stable_sort(folded_.begin(), folded_.end(),
                     [](const std::string& a, const std::string& b) {
                         return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
                     });
    std::size_t next = 0;
    for (std::size_t byte = 0; byte <= 256; ++byte) {
        while (next < folded_.size() && static_cast<unsigned char>(folded_[next][0]) < byte)
            ++next;
        bucketStart_[byte] = static_cast<std::uint32_t>(next);
    }
    firstPairs_.assign(65536 / 64, 0);
    for (const std::string& entry : folded_) {
        auto first = static_cast<unsigned char>(entry[0]);
        if (entry.size() == 1) {
            oneByteEntries_.set(first);
            continue;
        }
        const unsigned pair =
            (static_cast<unsigned>(first) << 8) | static_cast<unsigned char>(entry[1]);
        firstPairs_[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    }
}

SubstringList::SubstringList(std::initializer_list<std::string_view> entries)
    : SubstringList(std::vector<std::string>(entries.begin(), entries.end())) {
}

bool SubstringList::AnyOccursIn(std::string_view text) const {
    if (folded_.empty()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto first = UpperCaseByte(static_cast<unsigned char>(text[i]));
        if (oneByteEntries_[first]) return true;
        if (i + 1 == text.size() ||
            !HasFirstPair(first, UpperCaseByte(static_cast<unsigned char>(text[i + 1])))) {
            continue;
        }
        for (std::uint32_t e = bucketStart_[first]; e < bucketStart_[first + 1]; ++e) {
            if (FoldedMatchAt(text, i, folded_[e])) return true;
        }
    }
    return false;
}

}  // namespace tolvane
