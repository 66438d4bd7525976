#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/PageContext.h"
#include "analysis/email/EmailHarvester.h"
#include "analysis/html/PageContentFilter.h"
#include "analysis/html/PageReader.h"
#include "analysis/links/LinkAdmission.h"
#include "engine/SearchOptions.h"
#include "engine/SearchPresenter.h"
#include "engine/SlotPool.h"
#include "results/ResultList.h"

namespace tolvane {

// Turns one finished request into the page's title, its followed links and its reported
// addresses, and shows the counts. One page is completed at a time; the page state below
// belongs to it until the next completion.
class PageCompleter : private html::PageEventHandler,
                      private EmailFilterOptions,
                      private ContentFilterOptions {
  public:
    // The filters are the search's options, read as each page is completed.
    PageCompleter(SearchPresenter& view, const SearchOptions& options, ResultList& results,
                  const SortedStringList& tldList, const SortedStringList& binaryExtensions);

    // Everything of a completion but freeing the slot and dispatching: content verdict, page
    // reading (title, links, mailto links), link admission, the e-mail scan and the status.
    void CompletePage(const FetchSlot& slot, SearchMode mode, const AdmissionRules& rules,
                      SlotPool& pool);
    // A page that a web archive holds, read as a site search reads a downloaded page (content
    // verdict, title, mailto links, the e-mail scan); its links lead nowhere, as the archive
    // holds every page there is.
    void CompleteArchivedPage(std::string_view body, std::string_view contentType,
                              std::string_view location);

    const PageContext& Context() const { return context_; }
    // The junk stage every page goes through while the search's "Skip placeholder and machine
    // addresses" is on; both belong to the owner and outlive the completer's use of them.
    void SetJunkStage(const JunkAddressFilter& filter, JunkTally& tally) {
        junkFilter_ = &filter;
        junkTally_ = &tally;
    }
    // Called before each page's text is scanned for addresses (auto-save).
    void SetBeforeEmailScan(std::function<void()> hook) { beforeEmailScan_ = std::move(hook); }

  private:
    // Decodes the body, takes the content verdict and reads the page: its title, its links
    // into pageLinks_ and its mailto links. Returns the part of the raw body that is scanned
    // for addresses.
    std::string_view ReadPage(std::string_view body, std::string_view contentType,
                              std::string_view location, SearchMode mode);
    // Scans the text for addresses (none when the page is exempt or the content filter refused
    // it) and reports the page's rows.
    void ScanPage(std::string_view text, SearchMode mode, bool exempt);

    void OnTitle(std::string_view title) override;
    void OnLink(std::string_view target) override;
    void OnMailto(std::string_view address, std::string_view caption) override;
    void OnHiddenAddress(std::string_view address) override;
    const EmailFilterSettings& CurrentEmailFilters() const override;
    const ContentFilterSettings& CurrentContentFilter() const override;

    SearchPresenter& view_;
    const SearchOptions& options_;
    std::function<void()> beforeEmailScan_;
    ResultList& results_;
    const SortedStringList& binaryExtensions_;
    PageContext context_;
    std::vector<std::string> pageLinks_;
    // The hidden addresses the reading found, kept until the text scan: their texts one after
    // another, and where each ends. Most of them are also plain addresses of the page, so they
    // are kept without an allocation each.
    std::string hiddenText_;
    std::vector<std::size_t> hiddenEnds_;
    std::string newlineBuffer_;
    // The page as the e-mail scan reads it, when reading its scripts' escapes changed it.
    std::string scanBuffer_;
    bool accepted_ = true;  // the content filter's verdict on the page in hand
    const JunkAddressFilter* junkFilter_ = nullptr;
    JunkTally* junkTally_ = nullptr;
    PageContentFilter contentFilter_;
    html::PageReader pageReader_;
    EmailHarvester harvester_;
};

}  // namespace tolvane
