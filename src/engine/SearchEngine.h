#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/SearchMode.h"
#include "analysis/links/LinkAdmission.h"
#include "engine/AutoSaveSchedule.h"
#include "engine/CrawlDispatcher.h"
#include "engine/EngineTime.h"
#include "engine/FileRun.h"
#include "engine/HttpClient.h"
#include "engine/PageCompleter.h"
#include "engine/SearchOutcome.h"
#include "engine/SearchView.h"
#include "engine/SlotPool.h"
#include "engine/StartResult.h"
#include "results/ResultList.h"

namespace tolvane {

// The cookie the mini browser captured, sent only to the host it came from.
struct CapturedCookie {
    std::string cookie;
    std::string host;
};

// How far a search has come: the addresses handed to a download, the entries still queued and
// the downloads in progress.
struct CrawlProgress {
    std::size_t pages = 0;
    std::size_t queued = 0;
    int busy = 0;
};

// What the engine may spend: the queue and the visited addresses together stay within
// listMemoryBytes, so that a site that generates links without end cannot take all the memory.
struct EngineLimits {
    std::size_t listMemoryBytes = std::size_t{1} << 30;
};

// Where an interrupted crawl stood: what was still to fetch (the requests in flight among it),
// the addresses fetched, and the e-mail addresses reported, which are not reported again.
struct CrawlResumePoint {
    std::vector<std::string> queue;  // queue entries
    std::vector<std::string> visited;
    std::vector<std::string> knownEmails;
};

// Whether a seeding starts a search afresh or resumes a paused one.
enum class SeedStep { Start, Resume };
// Whether a seeding takes the site tab's URL filter for the search.
enum class UrlFilterUse { Apply, Ignore };

// One search from Start to its end: the checks, the crawl limits, the queue seeding, the fetch
// slots, the completion of every page, pause, continue and the end-of-search notice. Every search
// that starts tells the view its outcome once. Everything runs on one thread; the HTTP clients
// report through the event loop.
class SearchEngine : private HttpClientObserver {
  public:
    static constexpr const char* kFinishedMessage = "Searching for E-mails has been finished!";
    static constexpr const char* kListMemoryMessage =
        "The crawl has reached its memory limit: new links are no longer followed.";

    SearchEngine(SearchView& view, ResultList& results, HttpClientFactory& clients,
                 TimerFactory& timers, const MillisecondClock& clock, EngineLimits limits = {});

    // Hears of each address "Skip placeholder and machine addresses" drops, as the row it would
    // have been, the first time it is dropped in a search.
    void SetDroppedListener(JunkTally::DroppedListener listener) {
        junkTally_.SetDroppedListener(std::move(listener));
    }

    // The Start button, with the options as the window shows them now: the search keeps them
    // until its end. A Start that passes its checks replaces the search before it, which ends as
    // stopped when it had not ended.
    StartResult StartSearch(SearchOptions options);
    // The second button: "Stop/Pause" while running, "Continue" while paused. Continue takes
    // the options again, as the user may change them while the search is paused; it does
    // nothing once the search has ended.
    void PauseSearch();
    void ContinueSearch(SearchOptions options);
    // Ends the search for good, as a stop that is never continued: the downloads in flight are
    // aborted, a file run leaves the file in hand unread, and the view hears the outcome
    // Stopped. Nothing happens when no search is open.
    void StopSearch();

    void SetCapturedCookie(CapturedCookie cookie) { capturedCookie_ = std::move(cookie); }
    // The next Start of a web search goes on from this point instead of its starting addresses,
    // which still name the sites it may send credentials to.
    void SetResumePoint(CrawlResumePoint point) { resumePoint_ = std::move(point); }
    // Where the crawl stands now, as a later Start may resume it; knownEmails is left empty.
    CrawlResumePoint Snapshot() const;

    SearchMode Mode() const { return mode_; }
    bool Paused() const { return pool_.Paused(); }
    const CrawlLimits& Limits() const { return rules_.limits; }
    int FinishCount() const { return finishCount_; }
    // The window saves the results on its own while a search runs, when "Auto save results
    // every" is checked.
    void SetAutoSaveTarget(AutoSaveTarget target) {
        autoSaveSchedule_.SetTarget(std::move(target));
    }
    std::uint32_t AutoSaveTick() const { return autoSaveSchedule_.Tick(); }
    // The options of the current (or last) search.
    const SearchOptions& Options() const { return options_; }
    const PageContext& Context() const {
        return mode_ == SearchMode::FileSearch ? fileRun_.Context() : completer_.Context();
    }
    CrawlProgress Progress() const;
    // The queue and the visited addresses, for the diagnostic dumps.
    const LinkQueue& Queue() const { return pool_.Queue(); }
    const SortedStringList& VisitedLinks() const { return pool_.VisitedLinks(); }
    // Requests of this search that a server answered (with any status); 0 when not one of its
    // addresses could be fetched.
    std::size_t AnsweredRequests() const { return answeredRequests_; }
    // How far the current (or last) search has come.
    SearchCounts Counts() const;

  private:
    friend class SearchEngineTestPeer;

    void OnHeaderEnd(int slotIndex, int status, std::string_view contentType) override;
    void OnRequestDone(int slotIndex, const RequestOutcome& outcome) override;
    void NoteOutcome(const FetchSlot& slot, const RequestOutcome& outcome);

    StartResult ValidateStart();
    bool AskClearResults();
    void SeedSite(SeedStep step);
    void SeedKeywords(SeedStep step);
    void SeedList(SeedStep step);
    // The result pages and ignore words of a keyword Start; the reason when the selected profile
    // cannot give them.
    std::optional<std::string> BuildResultPages();
    void ConfigureSlots();
    void ApplySlotLimits();
    void CompleteSlot(FetchSlot& slot);
    // Fills the free slots (see CrawlDispatcher); false when nothing is left to do.
    bool DispatchSlots();
    void DispatchOrFinish();
    // Queues the addresses a sitemap lists.
    void AdmitListed(const std::string& sitemap, const std::vector<std::string>& addresses);
    // The end of a web search; `failure` holds why it could not go on.
    void FinishSearch(std::optional<std::string> failure = std::nullopt);
    // Tells the view the outcome of the open search; nothing when it was told already.
    void EndSearch(SearchOutcome::Kind kind, const SearchCounts& counts, std::string reason = {});
    void RunFileSearch();
    // The end of a file run, which tells of its end only when it was not stopped.
    void EndFileSearch(FileRun::Ending ending);
    // Seeding common to the three web modes.
    // The addresses are used up: each is freed once it is queued.
    void Seed(SearchMode mode, SeedStep step, std::vector<std::string> addresses,
              UrlFilterUse urlFilterUse);
    void RefreshAdmissionRules();
    // Puts the queue, the visited addresses and the reported e-mail addresses of a resume point
    // in place.
    void RestoreProgress(CrawlResumePoint point);
    // Gives the queue the room the visited addresses leave of the budget; tells the view once
    // when links were dropped for it.
    void KeepListsWithinBudget();

    SearchView& view_;
    ResultList& results_;
    const MillisecondClock& clock_;
    const EngineLimits engineLimits_;
    SearchOptions options_;
    SortedStringList tldList_;
    SortedStringList binaryExtensions_;
    // One junk stage for the pages and the files of every search; the tally is the search's.
    JunkAddressFilter junkFilter_;
    JunkTally junkTally_;
    SlotPool pool_;
    PageCompleter completer_;
    FileRun fileRun_;

    SearchMode mode_ = SearchMode::SiteSearch;
    AdmissionRules rules_;
    int finishCount_ = 0;
    AutoSaveSchedule autoSaveSchedule_;
    CapturedCookie capturedCookie_;
    std::vector<std::string> resultPages_;
    bool memoryNoticeShown_ = false;
    std::size_t answeredRequests_ = 0;
    std::size_t startingAddresses_ = 0;
    // From a Start that passed its checks until the view has heard the outcome.
    bool searchOpen_ = false;
    std::optional<CrawlResumePoint> resumePoint_;
    // The search went on from a resume point: pages were fetched before it began.
    bool resumed_ = false;
    // Made last: its pace timer comes after the stall check's and the file run's.
    CrawlDispatcher dispatcher_;
};

}  // namespace tolvane
