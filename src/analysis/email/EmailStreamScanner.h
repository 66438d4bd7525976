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
    // With the bytes of the text just before and just after the address, up to kContextBytes
    // before and kAfterBytes after, whatever chunks they arrived in (fewer only at the text's
    // start and end).
    using OnAddressInText = std::function<void(std::string_view address, std::string_view before,
                                               std::string_view after)>;
    static constexpr std::size_t kLongestRun = std::size_t{1} << 20;
    // Also the lookback that AddressInText needs.
    static constexpr std::size_t kContextBytes = 4;
    static constexpr std::size_t kAfterBytes = 2;

    explicit EmailStreamScanner(OnAddress onAddress)
        : onAddress_([onAddress = std::move(onAddress)](std::string_view address, std::string_view,
                                                        std::string_view) { onAddress(address); }) {
    }
    explicit EmailStreamScanner(OnAddressInText onAddress) : onAddress_(std::move(onAddress)) {}

    void Feed(std::string_view chunk);
    // Scans what is left; the scanner is then ready for another text.
    void Finish();
    // Forgets the unfinished tail without scanning it, for a text that is not read to its end.
    void Reset() {
        pending_.clear();
        recent_.clear();
        droppingRun_ = false;
    }
    // The bytes of the unfinished tail held between chunks.
    std::size_t HeldBytes() const { return pending_.size(); }

  private:
    // `following` is what the text has after the segment, as far as it is known.
    void ScanSegment(std::string_view segment, std::string_view following);

    OnAddressInText onAddress_;
    std::string pending_;
    // The last bytes before the segment being scanned, for the context of its first address.
    std::string recent_;
    std::string beforeBuffer_;
    std::string afterBuffer_;
    // Within a run that grew too long: its bytes are skipped until it ends.
    bool droppingRun_ = false;
};

}  // namespace tolvane
