// What each web search puts into the queue when it starts or continues.
#include "analysis/TextHelpers.h"
#include "analysis/links/QueueEntry.h"
#include "analysis/lists/FoldedStringSet.h"
#include "engine/RequestOrigin.h"
#include "engine/SearchEngine.h"

namespace tolvane {

namespace {

// Breaks a URL filter field into words wherever a space, comma or semicolon stands. The separator
// set is built once, on the first call, and every later call reuses it.
std::vector<std::string> UrlWords(const std::string& field) {
    static const ByteSet separators(" ,;");
    std::vector<std::string> words;
    SplitWords(field, separators, words);
    return words;
}

}  // namespace

// Start clears the queue, the visited links, the start hosts and the counters, then queues the
// addresses. A Resume leaves all of that as it is and ignores `addresses`. It only restarts the
// dispatcher and requeues the entry last handed out.
void SearchEngine::Seed(SearchMode mode, SeedStep step, std::vector<std::string> addresses,
                        UrlFilterUse urlFilterUse) {
    mode_ = mode;
    pool_.ResetBusyMarks();
    pool_.SetPaused(false);
    if (step == SeedStep::Start) {
        // Case keying is set before any KeyOf call below, so every key this search makes for the
        // queue and the visited set follows the same setting.
        pool_.SetCaseKeyed(options_.polite.caseSensitivePaths);
        pool_.VisitedLinks().Clear();
        pool_.Queue().Clear();
        memoryNoticeShown_ = false;
        answeredRequests_ = 0;
        startingAddresses_ = addresses.size();
        pool_.StartHosts().Clear();
        // A keyword search starts from a search engine's pages, whose sitemaps are of no use.
        dispatcher_.Start(options_.polite, mode != SearchMode::KeywordSearch);
        // A pending resume point decides how the search starts. When one is pending, the start
        // addresses are not queued, because the restored queue takes their place. They still reach
        // the dispatcher and the start hosts.
        resumed_ = resumePoint_.has_value();
        for (std::string& address : addresses) {
            if (!resumed_) pool_.Queue().PutBack(MakeQueueEntry(0, pool_.KeyOf(address)));
            dispatcher_.AddStartAddress(address);
            const std::optional<RequestOrigin> origin = AddressOrigin(address);
            if (mode != SearchMode::KeywordSearch && origin) {
                // Only an http or https address with a host has an origin, so any other address
                // adds no start host.
                pool_.StartHosts().Add(OriginKey(*origin));
            }
            // A list of a million addresses is not held twice.
            std::string().swap(address);
        }
        // The progress is restored after the loop so that it is keyed with the case setting made
        // above. The resume point is then dropped, so a later Start begins fresh.
        if (resumed_) {
            RestoreProgress(std::move(*resumePoint_));
            resumePoint_.reset();
        }
        UrlFilter& filter = rules_.urlFilter;
        // The filter is cleared on every Start, so a search that ignores the filter does not keep
        // the previous search's words.
        filter.mustContain.clear();
        filter.mustNotContain.clear();
        if (urlFilterUse == UrlFilterUse::Apply) {
            const SiteTabOptions& site = options_.site;
            filter.mustContain = UrlWords(site.urlMustContain);
            filter.mustNotContain = UrlWords(site.urlMustNotContain);
            filter.mustContainAll = site.urlMustContainAll;
            filter.mustNotContainAll = site.urlMustNotContainAll;
        }
    } else {
        dispatcher_.Continue(options_.polite);
        // The entry last handed out before the pause, if there was one, is queued again so that it
        // is fetched once more.
        if (!pool_.LastDispatched().empty()) pool_.Queue().PutBack(pool_.LastDispatched());
    }
    // Seeding only fills the queue. This call starts the fetching, and the stall timer then
    // watches it.
    DispatchSlots();
    pool_.SetStallTimerActive(true);
}

namespace {

UrlFilterUse UrlFilterUseOf(bool checked) {
    return checked ? UrlFilterUse::Apply : UrlFilterUse::Ignore;
}

}  // namespace

// Queue entries and visited addresses go through KeyOf, so they take this search's keyed form.
// Each string is emptied once it has been used, so a large resume point is not held twice.
void SearchEngine::RestoreProgress(CrawlResumePoint point) {
    for (std::string& entry : point.queue) {
        pool_.Queue().PutBack(MakeQueueEntry(EntryDepth(entry), pool_.KeyOf(EntryAddress(entry))));
        std::string().swap(entry);
    }
    for (std::string& address : point.visited) {
        pool_.VisitedLinks().Add(pool_.KeyOf(address));
        std::string().swap(address);
    }
    for (const std::string& email : point.knownEmails)
        results_.FoundEmails().Add(email);
}

// Snapshot is the inverse of RestoreProgress: keys are turned back into addresses through
// AddressOf. For example, a slot busy with page X at depth 2 adds (2, X) to the queue and leaves X
// out of visited, so a resume fetches X again.
CrawlResumePoint SearchEngine::Snapshot() const {
    CrawlResumePoint point;
    const LinkQueue& queue = pool_.Queue();
    // A resume point holds the addresses themselves, whatever form this search keeps them in.
    point.queue.reserve(queue.Count());
    for (const std::string& entry : queue.Entries()) {
        point.queue.push_back(
            MakeQueueEntry(EntryDepth(entry), pool_.AddressOf(EntryAddress(entry))));
    }
    // A page in flight was not read: it is fetched again.
    FoldedStringSet inFlight;
    // Slots are numbered from 1 through kSlotCount, both included.
    for (int i = 1; i <= SlotPool::kSlotCount; ++i) {
        const FetchSlot& slot = pool_.Slot(i);
        const CrawlRequest& request = slot.request;
        if (!slot.busy || request.kind != FetchKind::Page) continue;
        inFlight.Add(request.address);
        point.queue.push_back(MakeQueueEntry(request.depth, pool_.AddressOf(request.address)));
    }
    point.visited.reserve(pool_.VisitedLinks().Count());
    for (const std::string& address : pool_.VisitedLinks()) {
        if (!inFlight.Contains(address)) point.visited.push_back(pool_.AddressOf(address));
    }
    return point;
}

void SearchEngine::SeedSite(SeedStep step) {
    // The fragment of the starting address is not fetched.
    Seed(SearchMode::SiteSearch, step, {TextBefore("#", options_.site.startingUrl)},
         UrlFilterUse::Apply);
}

void SearchEngine::SeedKeywords(SeedStep step) {
    // resultPages_ is copied into Seed, not moved, so it stays filled for the emptiness check that
    // StartSearch makes right after this call.
    Seed(SearchMode::KeywordSearch, step, resultPages_,
         UrlFilterUseOf(options_.keywords.usesUrlFilter));
}

void SearchEngine::SeedList(SeedStep step) {
    ListTabOptions& list = options_.list;
    // The address list is moved and is empty afterwards. That does no harm on a Resume, because
    // Seed ignores the addresses then.
    Seed(SearchMode::ListSearch, step, std::move(list.addressList),
         UrlFilterUseOf(list.usesUrlFilter));
}

}  // namespace tolvane
