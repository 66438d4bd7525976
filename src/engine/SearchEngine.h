#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/SearchMode.h"
#include "analysis/links/LinkAdmission.h"
#include "engine/EngineTime.h"
#include "engine/HttpClient.h"
#include "engine/PageCompleter.h"
#include "engine/SearchView.h"
#include "engine/SlotPool.h"
#include "results/ResultList.h"

namespace tolvane {

// The cookie the mini browser captured, sent only to the host it came from.
struct CapturedCookie {
    std::string cookie;
    std::string host;
};

// The result pages of a keyword search and the engine's ignore words, built at its Start.
struct KeywordQuery {
    std::vector<std::string> resultPages;
    std::vector<std::string> ignoreWords;
};

// One search from Start to its end: the checks, the crawl limits, the queue seeding, the fetch
// slots, the completion of every page, pause, continue and the end-of-search notice. Everything
// runs on one thread; the HTTP clients report through the event loop.
class SearchEngine : private HttpClientObserver {
  public:
    static constexpr const char* kFinishedMessage = "Searching for E-mails has been finished!";

    SearchEngine(SearchView& view, ResultList& results, HttpClientFactory& clients,
                 TimerFactory& timers, const MillisecondClock& clock);

    // The Start button.
    void StartSearch();
    // The second button: "Stop/Pause" while running, "Continue" while paused.
    void PauseSearch();
    void ContinueSearch();

    bool ValidateStart();
    bool AskClearResults();
    void SeedSite(bool start);
    void SeedKeywords(bool start);
    void SeedList(bool start);

    void SetCapturedCookie(CapturedCookie cookie) { capturedCookie_ = std::move(cookie); }
    // Builds a keyword search's result pages from the keyword tab; none is set until the
    // search-engine profiles exist.
    void SetKeywordQueryBuilder(std::function<KeywordQuery()> builder) {
        buildKeywordQuery_ = std::move(builder);
    }

    SearchMode Mode() const { return mode_; }
    const CrawlLimits& Limits() const { return rules_.limits; }
    int FinishCount() const { return finishCount_; }
    std::uint32_t AutoSaveTick() const { return autoSaveTick_; }
    const std::vector<std::string>& RecentAddresses() const { return recentAddresses_; }
    SlotPool& Pool() { return pool_; }
    const PageContext& Context() const { return completer_.Context(); }

  private:
    void OnHeaderEnd(int slotIndex, int status, std::string_view contentType) override;
    void OnRequestDone(int slotIndex, const RequestOutcome& outcome) override;

    void ConfigureSlots();
    void ApplySlotLimits();
    void FinishSearch();
    void RememberStartingAddress(const std::string& address);
    // Seeding common to the three web modes.
    void Seed(SearchMode mode, bool start, const std::vector<std::string>& addresses,
              bool takeUrlFilter);
    void RefreshAdmissionRules();

    SearchView& view_;
    ResultList& results_;
    const MillisecondClock& clock_;
    SortedStringList tldList_;
    SortedStringList binaryExtensions_;
    SlotPool pool_;
    PageCompleter completer_;

    SearchMode mode_ = SearchMode::SiteSearch;
    AdmissionRules rules_;
    int finishCount_ = 0;
    std::uint32_t autoSaveTick_ = 0;
    std::vector<std::string> recentAddresses_;
    CapturedCookie capturedCookie_;
    std::function<KeywordQuery()> buildKeywordQuery_;
    std::vector<std::string> resultPages_;
};

}  // namespace tolvane
