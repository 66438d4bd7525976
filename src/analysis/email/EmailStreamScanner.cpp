#include "analysis/email/EmailStreamScanner.h"

#include "analysis/email/EmailPattern.h"

namespace tolvane {

namespace {

// Whether the byte can be part of an address: [_a-zA-Z0-9.-] or "@".
bool CanBeInAddress(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '@';
}

}  // namespace

void EmailStreamScanner::ScanSegment(std::string_view segment) {
    EmailPattern::ForEach(segment, [&](EmailMatch match) { onAddress_(match.In(segment)); });
}

void EmailStreamScanner::Feed(std::string_view chunk) {
    if (!pending_.empty() || droppingRun_) {
        // Complete the pending tail up to the chunk's first separator.
        std::size_t first = 0;
        while (first < chunk.size() && CanBeInAddress(chunk[first]))
            ++first;
        if (!droppingRun_ && pending_.size() + first > kLongestRun) {
            pending_.clear();
            pending_.shrink_to_fit();
            droppingRun_ = true;
        }
        if (first == chunk.size()) {
            if (!droppingRun_) pending_.append(chunk);
            return;
        }
        if (!droppingRun_) {
            pending_.append(chunk.substr(0, first + 1));
            ScanSegment(pending_);
            pending_.clear();
        }
        droppingRun_ = false;
        chunk.remove_prefix(first + 1);
    }
    std::size_t cut = chunk.size();
    while (cut > 0 && CanBeInAddress(chunk[cut - 1]))
        --cut;
    ScanSegment(chunk.substr(0, cut));
    if (chunk.size() - cut > kLongestRun) {
        droppingRun_ = true;
        return;
    }
    pending_.assign(chunk.substr(cut));
}

void EmailStreamScanner::Finish() {
    if (!droppingRun_) ScanSegment(pending_);
    Reset();
}

}  // namespace tolvane
