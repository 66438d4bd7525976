#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tolvane {

// Finds the addresses of a text that arrives in chunks, exactly as a scan of the whole text
// would. An address cannot hold a byte other than the address characters and "@", so the text
// is scanned in segments that end at such a byte; only the unfinished tail of a chunk is kept.
//
// Each address is read as AddressInText reads it, with the few bytes before a segment kept as its
// lookback.
//
// The one difference: a run of address characters that grows past kLongestRun across chunks is
// dropped whole, up to the byte that ends it. Whatever a scan of the whole text would find in
// it is a megabyte of letters, not an address, and keeping it would let a file of gigabytes of
// letters fill the memory.
class EmailStreamScanner {
  public:
    using OnAddress = std::function<void(std::string_view address)>;
    static constexpr std::size_t kLongestRun = std::size_t{1} << 20;

    explicit EmailStreamScanner(OnAddress onAddress) : onAddress_(std::move(onAddress)) {}

    void Feed(std::string_view chunk);
    // Scans what is left; the scanner is then ready for another text.
    void Finish();
    // Forgets the unfinished tail without scanning it, for a text that is not read to its end.
    void Reset();
    // The bytes of the unfinished tail held between chunks.
    std::size_t HeldBytes() const { return pending_.size(); }

  private:
    void ScanSegment(std::string_view before, std::string_view segment);
    // Keeps the last bytes of the text read so far, for the lookback of the next segment.
    void RememberTail(std::string_view chunk);

    static constexpr std::size_t kLookback = 4;

    OnAddress onAddress_;
    std::string pending_;
    // The bytes before the unfinished tail, and the last bytes of all the text fed.
    std::string pendingBefore_;
    std::string tail_;
    // Within a run that grew too long: its bytes are skipped until it ends.
    bool droppingRun_ = false;
};

}  // namespace tolvane
