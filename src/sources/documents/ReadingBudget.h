#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "sources/documents/DocumentLimits.h"

namespace tolvane {

// The limits of one document as it is being read: the bytes unpacked so far and the time spent,
// from the moment the budget was made.
class ReadingBudget {
  public:
    explicit ReadingBudget(const DocumentLimits& limits);

    // Counts `count` more unpacked bytes; false once they go past the cap, which they then fill.
    bool TakeUnpacked(std::size_t count);
    std::size_t UnpackedLeft() const { return limits_.maxUnpackedBytes - unpacked_; }
    bool OutOfTime() const;
    const DocumentLimits& Limits() const { return limits_; }

    // The reasons a reading stops, one line each for a person.
    std::string UnpackedCapReason() const;
    std::string TimeReason(std::string_view doneSoFar) const;
    std::string PageReason() const;

  private:
    const DocumentLimits& limits_;
    std::size_t unpacked_ = 0;
    std::chrono::steady_clock::time_point deadline_;
};

// A size for a person: "64 MiB", "1.5 KiB", "300 bytes".
std::string ByteSizeText(std::size_t bytes);

}  // namespace tolvane
