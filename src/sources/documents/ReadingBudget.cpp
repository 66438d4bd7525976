/*
 * Keeps a running count of unpacked bytes against a document's cap, checks a deadline fixed when
 * the budget is built, and words the reasons a reading stops. The limits are held by reference, so
 * they must outlive the budget.
 */
#include "sources/documents/ReadingBudget.h"

#include <cstdio>
#include <iterator>

namespace tolvane {

ReadingBudget::ReadingBudget(const DocumentLimits& limits)
    : limits_(limits), deadline_(std::chrono::steady_clock::now() + limits.maxTime) {
}

// A count equal to what is left still fits. One byte more fails and sets the count to the cap, so
// UnpackedLeft is zero afterwards and every later nonzero count fails too.
bool ReadingBudget::TakeUnpacked(std::size_t count) {
    if (count > UnpackedLeft()) {
        unpacked_ = limits_.maxUnpackedBytes;
        return false;
    }
    unpacked_ += count;
    return true;
}

bool ReadingBudget::OutOfTime() const {
    return std::chrono::steady_clock::now() >= deadline_;
}

std::string ReadingBudget::UnpackedCapReason() const {
    return "the document unpacks to more than " + ByteSizeText(limits_.maxUnpackedBytes) +
           "; reading stopped there";
}

std::string ReadingBudget::TimeReason(std::string_view doneSoFar) const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g s",
                  std::chrono::duration<double>(limits_.maxTime).count());
    return "reading took longer than " + std::string(seconds) + "; stopped after " +
           std::string(doneSoFar);
}

std::string ReadingBudget::PageReason() const {
    return "the document has more than " + std::to_string(limits_.maxPages) + " pages; the first " +
           std::to_string(limits_.maxPages) + " are read";
}

// Divides by 1024 until the size is under 1024 or the unit is TiB, then prints three significant
// digits, so 1536 gives "1.5 KiB".
std::string ByteSizeText(std::size_t bytes) {
    static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    double size = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    while (size >= 1024 && unit + 1 < std::size(kUnits)) {
        size /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3g %s", size, kUnits[unit]);
    return text;
}

}  // namespace tolvane
