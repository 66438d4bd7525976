#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/lists/SortedStringList.h"
#include "engine/PageCompleter.h"
#include "engine/SearchOptions.h"
#include "engine/SearchPresenter.h"
#include "results/ResultList.h"
#include "sources/ArchivedResponse.h"
#include "sources/WarcRecordReader.h"

namespace tolvane {

// What a WARC stream gave.
struct WarcCounts {
    std::uint64_t records = 0;
    std::uint64_t pages = 0;           // response records read as pages
    std::uint64_t skippedStatus = 0;   // responses other than 2xx
    std::uint64_t skippedType = 0;     // responses of no text type
    std::uint64_t skippedEncoded = 0;  // bodies compressed with a Content-Encoding
    std::uint64_t skippedSite = 0;     // pages of addresses the site filter names
    std::uint64_t damaged = 0;         // damage reported
};

// Reads the pages that the WARC records fed to it hold, as a site search reads the pages it
// downloads: every response record of an http or https address whose HTTP response has a 2xx
// status and a text type is a page at its WARC-Target-URI, and the page completion of the
// crawl turns it into rows. Other records, and responses the crawl would not read (an error
// status, another type, an address of the site filter), are passed over; a body longer than
// the crawl keeps is cut at the same size. Damage is told to the view as a notice naming the
// source, and reading goes on with the next record.
class WarcPageReader : private WarcRecordHandler {
  public:
    // The options' filters apply to every page.
    WarcPageReader(SearchPresenter& view, SearchOptions options, ResultList& results);

    // The name damage notices begin with: the file being read.
    void SetSourceName(std::string name) { sourceName_ = std::move(name); }

    // Where the archive's decompressed bytes go.
    ArchiveStream& Stream() { return records_; }

    const WarcCounts& Counts() const { return counts_; }
    // The addresses "Skip placeholder and machine addresses" dropped (none while it is off).
    const JunkTally& Junk() const { return junkTally_; }
    bool SkipsJunk() const { return options_.filters.skipJunk; }
    // Hears of each address the junk filter drops, as the row it would have been.
    void SetDroppedListener(JunkTally::DroppedListener listener) {
        junkTally_.SetDroppedListener(std::move(listener));
    }

    // The file that ended last was of another format, and named as such: none of it was read.
    bool LastInputRefused() const { return records_.LastInputRefused(); }

  private:
    void OnRecordStart(const WarcRecordHead& head) override;
    void OnRecordBlock(std::string_view bytes) override;
    void OnRecordEnd(WarcBlockEnd end) override;
    void OnDamage(const std::string& message) override;
    void ReadPage();

    SearchPresenter& view_;
    SearchOptions options_;
    SortedStringList tldList_;
    SortedStringList binaryExtensions_;
    JunkAddressFilter junkFilter_;
    JunkTally junkTally_;
    PageCompleter completer_;
    ArchivedResponse response_;
    WarcRecordReader records_;
    std::string sourceName_;
    std::string targetUri_;
    bool readingResponse_ = false;
    WarcCounts counts_;
};

}  // namespace tolvane
