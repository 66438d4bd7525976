#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tolvane {

// Finds the addresses of a text that arrives in chunks, exactly as a scan of the whole text
// would. An address cannot hold a byte other than the address characters and "@", so the text
// is scanned in segments that end at such a byte; only the unfinished tail of a chunk is kept.
class EmailStreamScanner {
  public:
    using OnAddress = std::function<void(std::string_view address)>;

    explicit EmailStreamScanner(OnAddress onAddress) : onAddress_(std::move(onAddress)) {}

    void Feed(std::string_view chunk);
    // Scans what is left; the scanner is then ready for another text.
    void Finish();
    // Forgets the unfinished tail without scanning it, for a text that is not read to its end.
    void Reset() { pending_.clear(); }

  private:
    void ScanSegment(std::string_view segment);

    OnAddress onAddress_;
    std::string pending_;
};

}  // namespace tolvane
