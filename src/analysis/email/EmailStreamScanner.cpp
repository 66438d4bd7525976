/*
 * Finds addresses in text that arrives in chunks by holding back each chunk's trailing run of
 * address characters in pending_ and scanning everything before it as one segment. Each segment
 * goes through ForEachAddressInText with recent_, the last kContextBytes already scanned, as its
 * lookback. Each address reaches onAddress_ with its before and after bytes joined across chunk
 * boundaries. A held run that ends in a separator waits one more chunk, so its last address can
 * get its after bytes.
 */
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

void EmailStreamScanner::ScanSegment(std::string_view segment, std::string_view following) {
    ForEachAddressInText(recent_, segment, [&](EmailMatch match) {
        std::string_view before;
        // With four or more bytes before the match in the segment, no joining is needed; otherwise
        // recent_ fills in, so a match at offset 1 gets the last three bytes of recent_ plus
        // segment[0].
        if (match.begin >= kContextBytes) {
            before = segment.substr(match.begin - kContextBytes, kContextBytes);
        } else {
            beforeBuffer_.assign(recent_).append(segment.substr(0, match.begin));
            before = beforeBuffer_;
            if (before.size() > kContextBytes) before.remove_prefix(before.size() - kContextBytes);
        }
        std::string_view after = segment.substr(match.end, kAfterBytes);
        // An address near the segment's end takes its missing after bytes from `following`, which
        // is empty at the text's end.
        if (after.size() < kAfterBytes && !following.empty()) {
            afterBuffer_.assign(after).append(following.substr(0, kAfterBytes - after.size()));
            after = afterBuffer_;
        }
        onAddress_(match.In(segment), before, after);
    });
    // Keeps only the last kContextBytes scanned, so the next segment's lookback reaches across the
    // boundary.
    recent_.append(segment.substr(segment.size() - std::min(segment.size(), kContextBytes)));
    if (recent_.size() > kContextBytes) recent_.erase(0, recent_.size() - kContextBytes);
}

void EmailStreamScanner::Feed(std::string_view chunk) {
    if (chunk.empty()) return;
    // A tail that ends with a separator waited only for the byte after it.
    if (!pending_.empty() && !CanBeInAddress(pending_.back())) {
        ScanSegment(pending_, chunk);
        pending_.clear();
    }
    if (!pending_.empty() || droppingRun_) {
        // Complete the pending tail up to the chunk's first separator.
        std::size_t first = 0;
        while (first < chunk.size() && CanBeInAddress(chunk[first]))
            ++first;
        // The held run plus this chunk's leading run is too long: the held bytes are freed and the
        // rest of the run is skipped.
        if (!droppingRun_ && pending_.size() + first > kLongestRun) {
            pending_.clear();
            pending_.shrink_to_fit();
            droppingRun_ = true;
        }
        if (first == chunk.size()) {
            if (!droppingRun_) pending_.append(chunk);
            return;
        }
        if (droppingRun_) {
            // The run's bytes are gone, so the separator that ends it is the only lookback the
            // next segment gets.
            recent_.assign(1, chunk[first]);
        } else if (first + 1 == chunk.size()) {
            pending_.append(chunk);
            return;
        } else {
            pending_.append(chunk.substr(0, first + 1));
            ScanSegment(pending_, chunk.substr(first + 1));
            pending_.clear();
        }
        droppingRun_ = false;
        chunk.remove_prefix(first + 1);
    }
    std::size_t cut = chunk.size();
    while (cut > 0 && CanBeInAddress(chunk[cut - 1]))
        --cut;
    // The run before a separator that ends the chunk waits with it for the byte after it.
    if (cut == chunk.size() && cut > 0) {
        std::size_t runStart = cut - 1;
        while (runStart > 0 && CanBeInAddress(chunk[runStart - 1]))
            --runStart;
        if (chunk.size() - runStart <= kLongestRun) cut = runStart;
    }
    ScanSegment(chunk.substr(0, cut), chunk.substr(cut));
    // A trailing run already past kLongestRun is neither scanned nor held, and its bytes in later
    // chunks are skipped.
    if (chunk.size() - cut > kLongestRun) {
        droppingRun_ = true;
        return;
    }
    pending_.assign(chunk.substr(cut));
}

void EmailStreamScanner::Finish() {
    if (!droppingRun_) ScanSegment(pending_, {});
    Reset();
}

}  // namespace tolvane
