#include "analysis/email/EmailStreamScanner.h"

#include <algorithm>

#include "analysis/email/AddressInText.h"

namespace tolvane {

namespace {

// Whether the byte can be part of an address: [_a-zA-Z0-9.-] or "@".
bool CanBeInAddress(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '@';
}

}  // namespace

void EmailStreamScanner::ScanSegment(std::string_view before, std::string_view segment) {
    ForEachAddressInText(before, segment, [&](EmailMatch match) { onAddress_(match.In(segment)); });
}

void EmailStreamScanner::RememberTail(std::string_view chunk) {
    if (chunk.size() >= kLookback) {
        tail_.assign(chunk.substr(chunk.size() - kLookback));
        return;
    }
    tail_.append(chunk);
    if (tail_.size() > kLookback) tail_.erase(0, tail_.size() - kLookback);
}

void EmailStreamScanner::Feed(std::string_view chunk) {
    // The text before the chunk's first segment: the tail of what came before, or the bytes of
    // the chunk that the pending tail took.
    std::string_view before = tail_;
    std::size_t at = 0;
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
            RememberTail(chunk);
            return;
        }
        if (!droppingRun_) {
            pending_.append(chunk.substr(0, first + 1));
            ScanSegment(pendingBefore_, pending_);
            pending_.clear();
        }
        droppingRun_ = false;
        at = first + 1;
        before = chunk.substr(at - std::min(at, kLookback), std::min(at, kLookback));
    }
    std::size_t cut = chunk.size();
    while (cut > at && CanBeInAddress(chunk[cut - 1]))
        --cut;
    ScanSegment(before, chunk.substr(at, cut - at));
    if (chunk.size() - cut > kLongestRun) {
        droppingRun_ = true;
        RememberTail(chunk);
        return;
    }
    if (cut < chunk.size()) {
        // The lookback of the tail: the bytes before it in this chunk, else with those before
        // its first segment.
        if (cut - at >= kLookback) {
            pendingBefore_.assign(chunk.substr(cut - kLookback, kLookback));
        } else {
            pendingBefore_.assign(before);
            pendingBefore_.append(chunk.substr(at, cut - at));
            if (pendingBefore_.size() > kLookback)
                pendingBefore_.erase(0, pendingBefore_.size() - kLookback);
        }
    }
    pending_.assign(chunk.substr(cut));
    RememberTail(chunk);
}

void EmailStreamScanner::Finish() {
    if (!droppingRun_) ScanSegment(pendingBefore_, pending_);
    Reset();
}

void EmailStreamScanner::Reset() {
    pending_.clear();
    pendingBefore_.clear();
    tail_.clear();
    droppingRun_ = false;
}

}  // namespace tolvane
