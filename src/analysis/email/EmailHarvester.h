#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/AddressScanOptions.h"
#include "analysis/PageContext.h"
#include "analysis/ResultRow.h"
#include "analysis/SearchMode.h"
#include "analysis/email/EmailFilters.h"
#include "analysis/email/EmailStreamScanner.h"
#include "analysis/email/InternationalAddress.h"
#include "analysis/email/JunkAddressFilter.h"
#include "analysis/email/ScriptElementEscapes.h"
#include "analysis/email/ScriptEscapes.h"
#include "analysis/lists/FoldedStringSet.h"
#include "analysis/lists/SortedStringList.h"

namespace tolvane {

namespace html {
class HiddenAddressReader;
}

// Turns the addresses found in a page or a file into result rows: filters, the top-level label
// test and the memory of what was reported (FoundEmails), which all paths share so an address is
// reported once per results list.
class EmailHarvester {
  public:
    EmailHarvester(const EmailFilterOptions& options, const SortedStringList& tldList,
                   FoldedStringSet& foundEmails, ResultSink& sink, const PageContext& context);

    ~EmailHarvester();
    EmailHarvester(const EmailHarvester&) = delete;
    EmailHarvester& operator=(const EmailHarvester&) = delete;

    // The content filter's verdict for the page being analysed; a refused page reports nothing.
    void SetContentVerdict(bool accepted) { contentAccepted_ = accepted; }
    // How the next page or file is read (a file in hand keeps the options it began with). A
    // page's hidden addresses come from its reading (html::PageReader) through AddPageEmail.
    void SetScanOptions(const AddressScanOptions& options) { scanOptions_ = options; }
    // With a filter, an address it calls junk gives no row and is counted in the tally instead
    // (once per tally); without one (the default) every address is reported as before. Both
    // outlive the harvester's use of them.
    void SetJunkFilter(const JunkAddressFilter* filter, JunkTally* tally) {
        junkFilter_ = filter;
        junkTally_ = tally;
    }

    // Scans a page's text into PageEmails. In FileSearch mode each new accepted address is
    // reported at once instead, in order of occurrence, with the context's location.
    void ExtractEmails(std::string_view text, SearchMode mode);

    // Adds an address the page gave otherwise than in its text (a hidden one) to PageEmails:
    // after ExtractEmails, before ReportPageEmails.
    void AddPageEmail(std::string_view address);

    // The rest of a page's pass: filters and label test over PageEmails, then one row per new
    // address in ascending order.
    void ReportPageEmails(const SharedText& title, const SharedText& location);

    // The file pass over a file that is read in chunks: FeedFile for each chunk in order, then
    // EndFile. Reports like ExtractEmails in FileSearch mode. A file whose name ends in .js,
    // .mjs or .json (the context's location) has its string escapes read (ScriptEscapeStream)
    // before the scan; one that ends in .html, .htm, .xhtml or .shtml has those of its script
    // elements read (ScriptElementEscapeStream). With hidden addresses sought the
    // file is also read as a page is (html::HiddenAddressReader), and what each reading finds is
    // reported as it finds it, so a hidden address may come before a plain one that stands
    // earlier in the file.
    void FeedFile(std::string_view chunk);
    void EndFile();
    // Ends a file that is not read to its end: what its last chunk left unfinished is dropped.
    void AbandonFile();

    // A mailto link met while the page is read; `afterPrefix` is the link text after "mailto:".
    void HandleMailtoLink(std::string_view afterPrefix, std::string_view caption);

    bool EmailFiltersAccept(std::string_view address) const;
    bool HasKnownTld(std::string_view address) const;
    const SortedStringList& PageEmails() const { return pageEmails_; }

  private:
    void BeginFile();
    void ReportFileAddress(std::string_view address, std::string_view before,
                           std::string_view after);
    // Counts a junk address that would otherwise have been a new row.
    void CountJunk(std::string_view address, JunkReason reason);
    void ReportPendingFileAddresses();
    // With international addresses sought, the form a row shows of an address whose domain has
    // one in Unicode (kept in `storage`); otherwise the address itself.
    std::string_view ShownForm(std::string_view address, std::string& storage) const;

    // Accepted addresses of a file waiting to be checked against FoundEmails in one batch,
    // with their hashes (their memory is fetched ahead); they stay in order of occurrence.
    struct PendingAddress {
        std::string_view text;
        std::uint64_t hash;
    };

    AddressScanOptions scanOptions_;
    // The options of the file in hand; set with its first chunk.
    std::optional<AddressScanOptions> fileOptions_;
    // Which string escapes the file in hand has read: none, all (script or JSON), or those of
    // its script elements (HTML); set with its first chunk.
    enum class FileEscapes { None, Script, ScriptElements };
    FileEscapes fileEscapes_ = FileEscapes::None;
    ScriptEscapeStream scriptEscapes_;
    ScriptElementEscapeStream scriptElementEscapes_;

    // Made for the first file read for hidden addresses.
    std::unique_ptr<html::HiddenAddressReader> hiddenFileReader_;
    const EmailFilterOptions& options_;
    const SortedStringList& tldList_;
    FoldedStringSet& foundEmails_;
    ResultSink& sink_;
    const PageContext& context_;
    SortedStringList pageEmails_;
    // The page's addresses the junk filter dropped, with why; a drop counts only when the same
    // address is not also a row of the page.
    std::vector<std::pair<std::string, JunkReason>> pageJunk_;
    const JunkAddressFilter* junkFilter_ = nullptr;
    JunkTally* junkTally_ = nullptr;
    EmailStreamScanner fileScanner_;
    // The addresses with letters outside ASCII, when sought.
    InternationalAddressScanner internationalScanner_;
    std::string shownForm_;
    std::vector<PendingAddress> pendingFileAddresses_;
    std::string_view currentChunk_;
    bool contentAccepted_ = true;
};

}  // namespace tolvane
