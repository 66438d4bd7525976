// What a Start says when it runs nothing, and how every search that started tells its end: once,
// with its kind and its counts.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineFakes.h"
#include "engine/SearchEngine.h"
#include "storage/TempFolder.h"

namespace tolvane {
namespace {

using testing::FakeClock;
using testing::FakeNetwork;
using testing::FakeTimers;
using testing::FakeView;
using Kind = SearchOutcome::Kind;
using Refusal = StartResult::Refusal;

// Gives each outcome kind its enumerator name, so a failed comparison prints readable kinds. The
// "?" after the switch covers any value outside the listed enumerators.
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Finished:
            return "Finished";
        case Kind::Stopped:
            return "Stopped";
        case Kind::NothingFetched:
            return "NothingFetched";
        case Kind::MemoryBudgetReached:
            return "MemoryBudgetReached";
        case Kind::Failed:
            return "Failed";
    }
    return "?";
}

// Turns the outcomes the fake view recorded into names, in the order they arrived. A test can then
// compare the whole sequence at once, which catches a missing outcome and a repeated one alike.
std::vector<std::string> Kinds(const std::vector<SearchOutcome>& outcomes) {
    std::vector<std::string> kinds;
    for (const SearchOutcome& outcome : outcomes)
        kinds.push_back(KindName(outcome.kind));
    return kinds;
}

// An engine with its fakes, one per case, crawling one page at a time.
struct Rig : testing::EngineRig {
    explicit Rig(EngineLimits limits = {}) : EngineRig(limits) {
        view.options.site.startingUrl = "http://site.org/";
        view.options.connection.maxThreads = 1;
    }

    // The one slot in use answers the request it holds.
    void Serve(const std::string& url, int status, const std::string& body) {
        // Before answering, Serve checks that slot 1 holds the expected URL. This pins the order
        // in which the engine requests pages as well as the answers it gets.
        testing::FakeClient& client = network.Client(1);
        EXPECT_EQ(client.Url(), url);
        client.Serve(status, "text/html", body);
    }
};

// Each row arranges the view or the result list so that exactly one check of a Start fails, and
// names the refusal and warning it expects. The last row is the control: nothing is arranged, so
// the Start must go through and send its first request.
TEST(StartResult, SaysWhichCheckRefusedTheStartWithTheWarningItShowed) {
    struct Row {
        const char* name;
        std::function<void(FakeView&, ResultList&)> arrange;
        std::optional<Refusal> refusal;
        std::string message;
    };
    const Row rows[] = {
        {"site without a web scheme",
         [](FakeView& view, ResultList&) { view.options.site.startingUrl = "ftp://site.org/"; },
         Refusal::BadStartingUrl, "Please enter valid URL address in \"Starting URL\" field"},
        {"keywords all empty",
         [](FakeView& view, ResultList&) {
             // Only the "without" field is filled. The row expects this to count as no keywords at
             // all.
             view.options.activeTab = SearchTab::Keywords;
             view.options.keywords.withoutWords = "fish";
         },
         Refusal::NoKeywords, "Please enter some keywords!"},
        {"list without a web address",
         [](FakeView& view, ResultList&) {
             view.options.activeTab = SearchTab::List;
             // Both entries are expected to leave the list with no valid address: one has an
             // upper-case scheme and the other is no address at all.
             view.options.list.addressList = {"HTTP://upper.org/", "no address"};
         },
         Refusal::NoAddresses,
         "List of Addresses to search is empty,or does not contain any valid URL address!"},
        {"no files", [](FakeView& view, ResultList&) { view.options.activeTab = SearchTab::Files; },
         Refusal::NoFiles, "List of files to search is empty!"},
        {"cancel at the clear question",
         [](FakeView& view, ResultList& results) {
             // An existing result row leads to the clear question, and cancelling it refuses the
             // Start without any warning text.
             results.AddResultRow({"old@site.org", "", "", ""});
             view.clearAnswer = ClearAnswer::Cancel;
         },
         Refusal::ClearCancelled, ""},
        {"a site that starts", [](FakeView&, ResultList&) {}, std::nullopt, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh rig for each row, so no state from one row reaches the next.
        Rig rig;
        row.arrange(rig.view, rig.results);
        const StartResult result = rig.engine.StartSearch(rig.view.options);
        EXPECT_EQ(result.refusal, row.refusal);
        EXPECT_EQ(result.Started(), !row.refusal.has_value());
        EXPECT_EQ(result.message, row.message);
        // A refused Start must send no request and set no run state. It shows its message as a
        // warning only when the message is non-empty, which is why the cancel row expects no
        // warning.
        if (row.refusal) {
            EXPECT_TRUE(rig.network.requestLog.empty());
            EXPECT_TRUE(rig.view.runStates.empty());
            EXPECT_EQ(rig.view.warnings, row.message.empty()
                                             ? std::vector<std::string>{}
                                             : std::vector<std::string>{row.message})
                << "the window shows the same warning as before";
        } else {
            // A Start that goes through fetches the starting URL first, and nothing else yet.
            EXPECT_EQ(rig.network.requestLog, (std::vector<std::string>{"http://site.org/"}));
        }
        // Outcomes are reported only when a search ends, and none of these Starts has ended a
        // search.
        EXPECT_TRUE(rig.view.outcomes.empty()) << "nothing has ended yet";
    }
}

// The first profile is empty. The second has no url line and an increment that is not a number.
// Both must be refused for missing paging numbers.
TEST(StartResult, AProfileWithoutPagingNumbersGivesItsReason) {
    for (const std::vector<std::string>& profile :
         {std::vector<std::string>{},
          std::vector<std::string>{"startpage=0", "increment=ten", "linksonpage=10"}}) {
        Rig rig;
        rig.view.options.activeTab = SearchTab::Keywords;
        rig.view.options.keywords.allWords = "red";
        rig.view.options.keywords.selectedProfile = profile;
        const StartResult result = rig.engine.StartSearch(rig.view.options);
        EXPECT_EQ(result.refusal, Refusal::ProfileWithoutPaging);
        EXPECT_FALSE(result.message.empty());
        // The reason for the refusal goes to the Error diagnostic rather than to a warning box,
        // and the returned message is the same text.
        EXPECT_EQ(result.message, rig.view.diagnostics[DiagnosticLabel::Error]);
        EXPECT_TRUE(rig.view.warnings.empty()) << "no warning box, as before";
        EXPECT_TRUE(rig.view.outcomes.empty());
    }
}

// Each row drives one search to a different end and gives the kind, counts and reason expected in
// the single outcome the view receives.
TEST(SearchOutcome, EachWayAWebSearchEndsReachesTheViewOnceWithItsCounts) {
    struct Row {
        const char* name;
        std::function<void(Rig&)> run;
        Kind kind;
        SearchCounts counts;
        std::string reason;
    };
    const Row rows[] = {
        {"every page done",
         [](Rig& rig) {
             rig.engine.StartSearch(rig.view.options);
             rig.Serve("http://site.org/", 200, "<a href=a.html>a</a> x@site.org");
             rig.Serve("http://site.org/a.html", 200, "y@site.org x@site.org");
         },
         Kind::Finished, SearchCounts{2, 0, 2, 2, 1}, ""},
        {"an error status is an answer",
         [](Rig& rig) {
             rig.engine.StartSearch(rig.view.options);
             // A 500 status still ends the search as Finished, because it counts as an answer.
             rig.Serve("http://site.org/", 500, "");
         },
         Kind::Finished, SearchCounts{1, 0, 0, 1, 1}, ""},
        {"no starting address answers",
         [](Rig& rig) {
             rig.view.options.activeTab = SearchTab::List;
             rig.view.options.list.addressList = {"http://a.test/", "http://b.test/"};
             rig.engine.StartSearch(rig.view.options);
             // With one thread, both list addresses are tried on slot 1 in turn. Both fail as
             // refused, so nothing is fetched.
             rig.network.Client(1).Complete({RequestOutcome::Kind::Failed, 0, "refused"});
             rig.network.Client(1).Complete({RequestOutcome::Kind::Failed, 0, "refused"});
         },
         Kind::NothingFetched, SearchCounts{2, 0, 0, 0, 2}, ""},
        {"a keyword query without result pages",
         [](Rig& rig) {
             rig.view.options.activeTab = SearchTab::Keywords;
             rig.view.options.keywords.allWords = "red";
             rig.view.options.keywords.selectedProfile = {
                 "url=http://find.org/?p=%page%", "startpage=0", "increment=1", "linksonpage=250"};
             // This search ends within StartSearch itself, with all counts zero, without any page
             // being served.
             rig.engine.StartSearch(rig.view.options);
         },
         Kind::Finished, SearchCounts{0, 0, 0, 0, 0}, ""},
        {"no memory for the next request",
         [](Rig& rig) {
             rig.engine.StartSearch(rig.view.options);
             // The hook throws bad_alloc only when the engine asks for a.html, which happens after
             // the first page's link has been read. The search then ends as Failed, and its reason
             // is also recorded in view.failures.
             rig.network.beforeGet = [](const std::string& url) {
                 if (url == "http://site.org/a.html") throw std::bad_alloc();
             };
             rig.Serve("http://site.org/", 200, "<a href=a.html>a</a> x@site.org");
         },
         Kind::Failed, SearchCounts{2, 0, 1, 1, 1}, "The search cannot go on: out of memory"},
        {"stopped for good",
         [](Rig& rig) {
             rig.engine.StartSearch(rig.view.options);
             rig.Serve("http://site.org/", 200, "<a href=a.html>a</a> x@site.org");
             // Stop aborts slot 1's request for a.html and returns the run state to Idle.
             // DeliverAborted then hands the abort to the engine as a completion.
             rig.engine.StopSearch();
             EXPECT_TRUE(rig.network.Client(1).Aborted());
             EXPECT_EQ(rig.view.runStates.back(), RunState::Idle);
             rig.network.DeliverAborted();
             // Continuing after a Stop must issue no third request.
             rig.engine.ContinueSearch(rig.view.options);
             EXPECT_EQ(rig.network.requestLog.size(), 2u) << "an ended search is not continued";
             rig.engine.StopSearch();
         },
         Kind::Stopped, SearchCounts{2, 0, 1, 1, 1}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        row.run(rig);
        // A completion that comes late runs the end again; the view hears nothing more.
        rig.network.Client(1).Observer().OnRequestDone(1, {});
        // ASSERT rather than EXPECT, so that indexing outcomes[0] below is valid.
        ASSERT_EQ(Kinds(rig.view.outcomes), (std::vector<std::string>{KindName(row.kind)}));
        const SearchOutcome& outcome = rig.view.outcomes[0];
        EXPECT_EQ(outcome.counts, row.counts)
            << "pages " << outcome.counts.pages << ", e-mails " << outcome.counts.emails
            << ", answered " << outcome.counts.answeredRequests << ", starting "
            << outcome.counts.startingAddresses;
        EXPECT_EQ(outcome.reason, row.reason);
        // A Failed end is also reported through the view's failure list, with the same reason.
        if (row.kind == Kind::Failed) {
            EXPECT_EQ(rig.view.failures, (std::vector<std::string>{row.reason}));
        }
    }
}

TEST(SearchOutcome, PauseAndContinueLeaveOneOutcomeAtTheEnd) {
    Rig rig;
    // Two threads let the links to a.html and b.html from the first page occupy both slots at
    // once. Each Pause then has two requests to abort.
    rig.view.options.connection.maxThreads = 2;
    rig.engine.StartSearch(rig.view.options);
    rig.network.Client(1).Serve(200, "text/html", "<a href=a.html>a</a><a href=b.html>b</a>");
    rig.engine.PauseSearch();
    rig.network.DeliverAborted();
    // The aborted completions of a paused search must not end it.
    EXPECT_TRUE(rig.view.outcomes.empty()) << "a pause is no end: the search may go on";
    rig.engine.ContinueSearch(rig.view.options);
    rig.engine.PauseSearch();
    rig.network.DeliverAborted();
    rig.engine.ContinueSearch(rig.view.options);
    // The bound of ten rounds keeps a stuck engine from looping forever. The ASSERT after the loop
    // reports it if that happens.
    for (int round = 0; round < 10 && !rig.network.BusySlots().empty(); ++round) {
        rig.network.Client(rig.network.BusySlots().front()).Serve(200, "text/html", "");
    }
    ASSERT_TRUE(rig.network.BusySlots().empty());
    EXPECT_EQ(Kinds(rig.view.outcomes), (std::vector<std::string>{"Finished"}));
    // One Finished outcome and one finished notification, however many pauses came before.
    EXPECT_EQ(rig.view.finished.size(), 1u);
}

TEST(SearchOutcome, AStartReplacingAPausedSearchEndsItAsStoppedWithItsOwnCounts) {
    Rig rig;
    // Ask makes a Start that replaces the results put the clear question through the view's
    // clearAnswer.
    rig.view.options.filters.onNewSearch = OnNewSearch::Ask;
    rig.engine.StartSearch(rig.view.options);
    rig.Serve("http://site.org/", 200, "<a href=a.html>a</a> old@site.org");
    rig.engine.PauseSearch();
    rig.network.DeliverAborted();

    // A Start that is refused leaves the paused search as it was: it may still be continued.
    rig.view.clearAnswer = ClearAnswer::Cancel;
    // Neither refused Start touches the paused search, so no outcome appears yet.
    EXPECT_EQ(rig.engine.StartSearch(rig.view.options).refusal, Refusal::ClearCancelled);
    rig.view.options.site.startingUrl = "ftp://other.org/";
    EXPECT_EQ(rig.engine.StartSearch(rig.view.options).refusal, Refusal::BadStartingUrl);
    EXPECT_TRUE(rig.view.outcomes.empty());

    // The new search clears the results; the old one's outcome counts what it had found.
    rig.view.clearAnswer = ClearAnswer::Yes;
    rig.view.options.site.startingUrl = "http://other.org/";
    EXPECT_TRUE(rig.engine.StartSearch(rig.view.options).Started());
    ASSERT_EQ(Kinds(rig.view.outcomes), (std::vector<std::string>{"Stopped"}));
    // The replaced search is ended as Stopped with the counts it had when paused. These are the
    // same counts the stopped-for-good case reaches after one served page.
    EXPECT_EQ(rig.view.outcomes[0].counts, (SearchCounts{2, 0, 1, 1, 1}));
    rig.Serve("http://other.org/", 200, "new@other.org");
    EXPECT_EQ(Kinds(rig.view.outcomes), (std::vector<std::string>{"Stopped", "Finished"}));
    EXPECT_EQ(rig.view.outcomes[1].counts, (SearchCounts{1, 0, 1, 1, 1}));
}

TEST(SearchOutcome, ASearchThatReachesItsMemoryBudgetSaysSo) {
    // A budget of 64 KiB, with every page bringing 20 new links, must be reached long before the
    // 5000 pages the loop allows.
    Rig rig(EngineLimits{64 * 1024});
    rig.view.options.connection.maxThreads = 2;
    rig.engine.StartSearch(rig.view.options);
    for (int served = 0; served < 5000 && !rig.network.BusySlots().empty(); ++served) {
        std::string page;
        for (int i = 0; i < 20; ++i)
            page += "<a href='/day/" + std::to_string(served * 20 + i) + "'>next</a>";
        rig.network.Client(rig.network.BusySlots().front()).Serve(200, "text/html", page);
    }
    ASSERT_TRUE(rig.network.BusySlots().empty());
    ASSERT_EQ(Kinds(rig.view.outcomes), (std::vector<std::string>{"MemoryBudgetReached"}));
    const SearchCounts& counts = rig.view.outcomes[0].counts;
    // At the budget end, pages counts the visited links, and every visited page was an answered
    // request.
    EXPECT_EQ(counts.pages, rig.engine.VisitedLinks().Count());
    EXPECT_EQ(counts.answeredRequests, counts.pages);
    EXPECT_EQ(rig.view.finished.size(), 1u);
}

}  // namespace
}  // namespace tolvane
