#include "engine/SearchEngine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "engine/EngineFakes.h"
#include "engine/SearchEngineTestPeer.h"

namespace tolvane {
namespace {

using testing::FakeClock;
using testing::FakeNetwork;
using testing::FakeTimers;
using testing::FakeView;

std::vector<std::string> Entries(const SortedStringList& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

class SearchEngineTest : public ::testing::Test, protected testing::EngineRig {
  protected:
    SearchEngineTest() {
        view.options.site.startingUrl = "http://site.org/";
        view.options.filters.siteFilter = SubstringList{"bigsocial.example"};
    }

    void ServePage(const std::string& url, const std::string& body,
                   const std::string& contentType = "text/html") {
        Fetching(url).Serve(200, contentType, body);
    }

    SearchEngineTestPeer peer{engine};
};

TEST_F(SearchEngineTest, CrawlsASiteOnePageAfterAnotherAndFinishesOnce) {
    view.options.connection.maxThreads = 1;
    engine.StartSearch(view.options);
    ASSERT_EQ(network.requestLog, (std::vector<std::string>{"http://site.org/"}));
    EXPECT_EQ(view.runStates.back(), RunState::Running);

    ServePage("http://site.org/",
              "<title>Home</title><a href='b.html'>b</a> <a href='a.html'>a</a>"
              "<a href='mailto:Boss@Site.org?subject=hi'>The <b>boss</b></a> zed@site.org");
    // Queue order: "1!http://site.org/a.html" before "1!http://site.org/b.html".
    ServePage("http://site.org/a.html", "<a href='/'>home</a> amy@site.org");
    ServePage("http://site.org/b.html", "<title>B</title>boss@site.org webmaster@site.org");

    EXPECT_EQ(network.requestLog,
              (std::vector<std::string>{"http://site.org/", "http://site.org/a.html",
                                        "http://site.org/b.html"}));
    EXPECT_EQ(RowEmails(),
              (std::vector<std::string>{"Boss@Site.org", "zed@site.org", "amy@site.org"}));
    EXPECT_EQ(results.Rows()[0],
              (ResultRow{"Boss@Site.org", "Home", "http://site.org/", "The boss"}));
    EXPECT_EQ(view.finished, (std::vector<std::string>{SearchEngine::kFinishedMessage}));
    EXPECT_EQ(view.status[StatusPanel::Location], "http://site.org/b.html");
    EXPECT_EQ(view.status[StatusPanel::Emails], "E-mails: 3");
    EXPECT_EQ(view.status[StatusPanel::Pages], "Pages: 3");
    EXPECT_EQ(engine.FinishCount(), 1);

    // A late completion runs the end again but shows no second notice.
    network.Client(1).Observer().OnRequestDone(1, {});
    EXPECT_EQ(engine.FinishCount(), 2);
    EXPECT_EQ(view.finished.size(), 1u);
}

TEST_F(SearchEngineTest, QueueIsTakenInTextOrderOfItsEntries) {
    view.options.connection.maxThreads = 1;
    view.options.activeTab = SearchTab::List;
    view.options.list.addressList = {"http://h.org/"};
    engine.StartSearch(view.options);
    LinkQueue& queue = peer.Pool().Queue();
    queue.Add(2, "http://h.org/two");
    queue.Add(10, "http://h.org/ten");
    queue.Add(1, "http://h.org/one");
    queue.Add(1, "HTTP://H.ORG/ONE");  // differs in letter case only: dropped
    EXPECT_EQ(queue.Count(), 3u);
    network.Client(1).Serve(200, "text/html", "");
    network.Client(1).Serve(200, "text/html", "");
    network.Client(1).Serve(200, "text/html", "");
    EXPECT_EQ(network.requestLog,
              (std::vector<std::string>{"http://h.org/", "http://h.org/one", "http://h.org/ten",
                                        "http://h.org/two"}));
}

TEST_F(SearchEngineTest, MaxThreadsLimitsTransfersAndEachCompletionStartsOneMore) {
    view.options.connection.maxThreads = 3;
    view.options.activeTab = SearchTab::List;
    view.options.list.depthItem = 1;  // depth 0: follow nothing
    for (int i = 0; i < 10; ++i)
        view.options.list.addressList.push_back("http://h.org/" + std::to_string(i));
    engine.StartSearch(view.options);
    EXPECT_EQ(network.BusySlots(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(engine.Progress().queued, 7u);
    network.Client(2).Serve(200, "text/html", "<a href='x'>x</a>");
    EXPECT_EQ(network.BusySlots(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(engine.Progress().queued, 6u) << "a depth-1 link is not queued at depth 0";
    for (int round = 0; round < 20 && !network.BusySlots().empty(); ++round) {
        network.Client(network.BusySlots().front()).Serve(200, "text/plain", "");
    }
    EXPECT_EQ(network.requestLog.size(), 10u);
    EXPECT_EQ(view.finished.size(), 1u);
}

TEST(SearchEngineLimits, ThreadsAndTimeOutOutsideTheirRangesAreClamped) {
    struct Row {
        int threads;
        std::size_t busy;
        int timeoutSeconds;
        std::uint32_t timeoutMs;
    };
    const Row rows[] = {{99, 30, 1, 5000}, {0, 1, 999, 300000}, {-4, 1, 300, 300000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.threads);
        FakeView view;
        view.options.connection.maxThreads = row.threads;
        view.options.connection.timeoutSeconds = row.timeoutSeconds;
        view.options.activeTab = SearchTab::List;
        for (int i = 0; i < 40; ++i)
            view.options.list.addressList.push_back("http://h.org/" + std::to_string(i));
        ResultList results;
        FakeNetwork network;
        FakeTimers timers;
        FakeClock clock;
        SearchEngine engine{view, results, network, timers, clock};
        engine.StartSearch(view.options);
        EXPECT_EQ(network.BusySlots().size(), row.busy);
        clock.now += row.timeoutMs;
        timers.timers[0]->Fire();
        EXPECT_FALSE(network.Client(1).Aborted()) << "not yet over the time-out";
        clock.now += 1;
        timers.timers[0]->Fire();
        EXPECT_TRUE(network.Client(1).Aborted());
    }
}

TEST_F(SearchEngineTest, ProxyWithoutAPortUsesThePortFieldsDefault) {
    view.options.connection.useProxy = true;
    view.options.connection.proxyHost = "proxy.test";
    for (const char* port : {"", "3128"}) {
        view.options.connection.proxyPort = port;
        engine.StartSearch(view.options);
        EXPECT_EQ(network.Client(1).Options().proxy.host, "proxy.test");
        EXPECT_EQ(network.Client(1).Options().proxy.port, *port ? port : "80");
        engine.PauseSearch();
    }
}

TEST_F(SearchEngineTest, HeaderCheckAbandonsNotFoundAndNonTextResponses) {
    struct Row {
        int status;
        const char* contentType;
        bool processed;
    };
    const Row rows[] = {
        {404, "text/html", false},
        {500, "text/plain", true},
        {200, "image/png", false},
        {200, "", false},
        {200, "text/html; charset=utf-8", true},
    };
    view.options.connection.maxThreads = 1;
    for (const Row& row : rows) {
        results.ClearResults();
        view.options.filters.onNewSearch = OnNewSearch::ClearResults;
        engine.StartSearch(view.options);
        auto& client = network.Client(1);
        client.Serve(row.status, row.contentType, "x@site.org");
        EXPECT_EQ(client.Aborted(), !row.processed) << row.status << " " << row.contentType;
        network.DeliverAborted();
        EXPECT_EQ(results.RowCount(), row.processed ? 1u : 0u)
            << row.status << " " << row.contentType;
    }
}

TEST_F(SearchEngineTest, StallCheckAbortsOldRequestsAndTheirPartialPageIsProcessed) {
    view.options.connection.timeoutSeconds = 5;
    engine.StartSearch(view.options);
    // The stall check, the file run's step timer and the pace timer, which a crawl that is not
    // paced leaves off.
    ASSERT_EQ(timers.timers.size(), 3u);
    EXPECT_TRUE(timers.timers[0]->Active());
    EXPECT_FALSE(timers.timers[1]->Active());
    EXPECT_FALSE(timers.timers[2]->Active());
    auto& client = Fetching("http://site.org/");
    client.Receive("<a href='next.html'>n</a> early@site.org and then some");
    clock.now += 5000;
    timers.timers[0]->Fire();
    EXPECT_FALSE(client.Aborted()) << "exactly the time-out is not over it";
    clock.now += 1;
    timers.timers[0]->Fire();
    EXPECT_TRUE(client.Aborted());
    network.DeliverAborted();
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"early@site.org"}));
    EXPECT_EQ(network.requestLog.back(), "http://site.org/next.html");
}

TEST_F(SearchEngineTest, DiagnosticLabelsShowActivityThreadsAndRows) {
    view.options.activeTab = SearchTab::List;
    view.options.list.addressList = {"http://h.org/1", "http://h.org/2", "http://h.org/3"};
    engine.StartSearch(view.options);
    timers.timers[0]->Fire();
    EXPECT_EQ(view.diagnostics[DiagnosticLabel::ThreadActivity], "aktivno3tredova");
    network.Client(1).Serve(200, "text/plain", "a@h.org b@h.org");
    EXPECT_EQ(view.diagnostics[DiagnosticLabel::Threads], "Threads:2");
    EXPECT_EQ(view.diagnostics[DiagnosticLabel::RowCount], "2");
}

TEST_F(SearchEngineTest, FailedCompletionIsShownAndTheNextPageIsFetchedAtOnce) {
    view.options.connection.maxThreads = 1;
    engine.StartSearch(view.options);
    bool failed = false;
    view.onStatus = [&failed](StatusPanel panel, const std::string&) {
        // Once, like a window that cannot show the count this time.
        if (panel == StatusPanel::Emails && !std::exchange(failed, true)) {
            throw std::runtime_error("status bar gone");
        }
    };
    ServePage("http://site.org/", "<a href='next.html'>n</a> first@site.org");
    const std::string shown = view.diagnostics[DiagnosticLabel::Error];
    EXPECT_NE(shown.find("http://site.org/"), std::string::npos) << shown;
    EXPECT_NE(shown.find("status bar gone"), std::string::npos) << shown;
    EXPECT_EQ(view.notices, (std::vector<std::string>{shown}));
    // The slot went on with the next page at once. What the page gave before the failure
    // stays: its links and its addresses.
    EXPECT_EQ(network.requestLog,
              (std::vector<std::string>{"http://site.org/", "http://site.org/next.html"}));
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"first@site.org"}));
}

TEST_F(SearchEngineTest, StallCheckAgeIsTakenModuloTheTickWrap) {
    view.options.connection.timeoutSeconds = 5;
    clock.now = 0xFFFFFF00u;
    engine.StartSearch(view.options);
    clock.now = 0x1000u;  // wrapped: 4,352 ms later
    timers.timers[0]->Fire();
    EXPECT_FALSE(Fetching("http://site.org/").Aborted());
    clock.now = 0x1400u;  // 5,376 ms later
    timers.timers[0]->Fire();
    EXPECT_TRUE(network.Client(1).Aborted());
}

TEST_F(SearchEngineTest, PauseWithFourInFlightPutsThemBackAndContinueResumes) {
    view.options.connection.maxThreads = 5;
    view.options.activeTab = SearchTab::List;
    view.options.list.depthItem = 0;  // all pages
    view.options.list.addressList = {"http://h.org/start.html"};
    engine.StartSearch(view.options);
    network.Client(1).Serve(200, "text/html",
                            "<a href=a>a</a><a href=b>b</a><a href=c>c</a><a href=d>d</a>");
    EXPECT_EQ(network.BusySlots().size(), 4u);
    engine.PauseSearch();
    EXPECT_TRUE(engine.Paused());
    EXPECT_FALSE(timers.timers[0]->Active());
    EXPECT_EQ(Entries(engine.Queue().Entries()),
              (std::vector<std::string>{"1!http://h.org/a", "1!http://h.org/b", "1!http://h.org/c",
                                        "1!http://h.org/d"}));
    const std::size_t requestsBefore = network.requestLog.size();
    network.DeliverAborted();
    EXPECT_EQ(network.requestLog.size(), requestsBefore)
        << "completions while paused start nothing";
    EXPECT_TRUE(view.finished.empty());

    engine.ContinueSearch(view.options);
    EXPECT_FALSE(engine.Paused());
    EXPECT_TRUE(timers.timers[0]->Active());
    // The four put back, plus the last dispatched entry (d), which is already among them.
    EXPECT_EQ(network.BusySlots().size(), 4u);
    EXPECT_TRUE(engine.Queue().Empty());
}

TEST_F(SearchEngineTest, PageCompletedWhilePausedQueuesLinksAndReportsButStartsNothing) {
    view.options.connection.maxThreads = 2;
    engine.StartSearch(view.options);
    auto& first = network.Client(1);
    first.Receive("<a href='later.html'>l</a> paused@site.org");
    engine.PauseSearch();
    network.DeliverAborted();
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"paused@site.org"}));
    EXPECT_TRUE(engine.Queue().Contains("1!http://site.org/later.html"));
    EXPECT_TRUE(engine.Queue().Contains("0!http://site.org/"));
    EXPECT_TRUE(network.BusySlots().empty());
    EXPECT_TRUE(view.finished.empty());
}

TEST_F(SearchEngineTest, ValidateStartNormalisesAndRefusesAddresses) {
    struct Row {
        const char* typed;
        const char* shown;
        bool valid;
    };
    const Row rows[] = {
        {"  www.site.org/my page.html ", "http://www.site.org/my%20page.html", true},
        {"https://site.org/", "https://site.org/", true},
        {"HTTP://site.org/", "HTTP://site.org/", false},
        {"site.org", "site.org", false},
        {"ftp://site.org/", "ftp://site.org/", false},
    };
    for (const Row& row : rows) {
        view.warnings.clear();
        view.options.site.startingUrl = row.typed;
        EXPECT_EQ(peer.ValidateStart(view.options), row.valid) << row.typed;
        EXPECT_EQ(view.options.site.startingUrl, row.shown);
        EXPECT_EQ(view.warnings.size(), row.valid ? 0u : 1u);
    }
    EXPECT_EQ(view.warnings.back(), "Please enter valid URL address in \"Starting URL\" field");
}

TEST_F(SearchEngineTest, ValidateStartChecksTheOtherTabs) {
    view.options.activeTab = SearchTab::List;
    view.options.list.addressList = {"HTTP://upper.org/", "no address"};
    EXPECT_FALSE(peer.ValidateStart(view.options));
    EXPECT_EQ(view.warnings.back(),
              "List of Addresses to search is empty,or does not contain any valid URL address!");
    view.options.list.addressList.push_back("http://ok.org/");
    EXPECT_TRUE(peer.ValidateStart(view.options));
    view.options.list.addressList = {"no address", "https://secure.org/"};
    EXPECT_TRUE(peer.ValidateStart(view.options)) << "a secure address counts";

    view.options.activeTab = SearchTab::Keywords;
    EXPECT_FALSE(peer.ValidateStart(view.options));
    EXPECT_EQ(view.warnings.back(), "Please enter some keywords!");
    view.options.keywords.anyWords = " ";  // only blanks is not empty
    EXPECT_TRUE(peer.ValidateStart(view.options));

    view.options.activeTab = SearchTab::Files;
    EXPECT_FALSE(peer.ValidateStart(view.options));
    EXPECT_EQ(view.warnings.back(), "List of files to search is empty!");

    view.options.activeTab = SearchTab::Options;
    EXPECT_TRUE(peer.ValidateStart(view.options));
}

// "On new search": what a Start does with the rows of the search before it.
TEST(OnNewSearch, DecidesWhatBecomesOfTheOldRowsAndWhetherTheSearchStarts) {
    struct Row {
        const char* name;
        OnNewSearch setting;
        bool oldRows;
        ClearAnswer answer;
        int questions;
        std::size_t rowsAfter;
        bool started;
    };
    const Row rows[] = {
        {"clear", OnNewSearch::ClearResults, true, ClearAnswer::Cancel, 0, 0, true},
        {"append", OnNewSearch::AppendResults, true, ClearAnswer::Cancel, 0, 1, true},
        {"ask, yes", OnNewSearch::Ask, true, ClearAnswer::Yes, 1, 0, true},
        {"ask, no", OnNewSearch::Ask, true, ClearAnswer::No, 1, 1, true},
        {"ask, cancel", OnNewSearch::Ask, true, ClearAnswer::Cancel, 1, 1, false},
        {"ask without rows", OnNewSearch::Ask, false, ClearAnswer::Cancel, 0, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::EngineRig rig;
        rig.view.options.site.startingUrl = "http://site.org/";
        rig.view.options.filters.onNewSearch = row.setting;
        rig.view.clearAnswer = row.answer;
        if (row.oldRows) {
            rig.results.AddResultRow({"old@site.org", "", "", ""});
            rig.results.FoundEmails().Add("old@site.org");
        }
        const StartResult result = rig.engine.StartSearch(rig.view.options);
        EXPECT_EQ(result.Started(), row.started);
        EXPECT_EQ(rig.view.clearQuestions, row.questions);
        EXPECT_EQ(rig.results.RowCount(), row.rowsAfter);
        EXPECT_EQ(rig.results.FoundEmails().Contains("old@site.org"), row.rowsAfter == 1);
        EXPECT_EQ(rig.network.requestLog.size(), row.started ? 1u : 0u);
        EXPECT_EQ(rig.view.runStates.empty(), !row.started);
    }
}

TEST_F(SearchEngineTest, CrawlLimitsFollowTheTabsDepthChoices) {
    struct Row {
        SearchTab tab;
        int item;
        int depthLimit;
        bool unlimited;
    };
    const Row rows[] = {
        {SearchTab::Site, 0, -1, true}, {SearchTab::Site, 11, 10, false},
        {SearchTab::Site, 1, 0, false}, {SearchTab::Keywords, 10, 11, false},
        {SearchTab::List, 1, 0, false}, {SearchTab::List, 0, -1, true},
    };
    view.options.list.addressList = {"http://h.org/"};
    view.options.keywords.allWords = "x";
    view.options.keywords.selectedProfile = {"url=http://find.test/?q=%search%", "startpage=0",
                                             "increment=1", "linksonpage=100"};
    for (const Row& row : rows) {
        view.options.activeTab = row.tab;
        view.options.site.depthItem = view.options.keywords.depthItem =
            view.options.list.depthItem = row.item;
        engine.StartSearch(view.options);
        EXPECT_EQ(engine.Limits().depthLimit, row.depthLimit)
            << static_cast<int>(row.tab) << row.item;
        EXPECT_EQ(engine.Limits().unlimited, row.unlimited)
            << static_cast<int>(row.tab) << row.item;
    }
}

class KeywordSearchTest : public SearchEngineTest {
  protected:
    KeywordSearchTest() {
        view.options.activeTab = SearchTab::Keywords;
        view.options.keywords.allWords = "red green";
        view.options.keywords.withoutWords = "fish";
        view.options.keywords.selectedProfile = {"url=http://find.org/?q=%search%&p=%page%",
                                                 "startpage=0", "increment=50", "linksonpage=50",
                                                 "ignore=find.org  tracker"};
    }
};

TEST_F(KeywordSearchTest, StartSeedsTheResultPagesAtDepthZeroAndFollowsTheirLinksOneLevel) {
    view.options.connection.maxThreads = 1;
    view.options.keywords.pagesItem = 0;  // 100 results: two pages of 50
    view.options.keywords.depthItem = 0;  // "Only first page (depth 0)"
    engine.StartSearch(view.options);
    EXPECT_EQ(engine.Mode(), SearchMode::KeywordSearch);
    EXPECT_EQ(view.runStates, (std::vector<RunState>{RunState::Running}));
    EXPECT_EQ(view.diagnostics[DiagnosticLabel::KeywordQuery], "red+green+-fish");
    EXPECT_EQ(view.diagnostics[DiagnosticLabel::ResultPageList],
              "http://find.org/?q=red+green+-fish&p=0\r\nhttp://find.org/?q=red+green+-fish&p=50"
              "\r\n");
    EXPECT_EQ(network.requestLog,
              (std::vector<std::string>{"http://find.org/?q=red+green+-fish&p=0"}));
    EXPECT_EQ(Entries(engine.Queue().Entries()),
              (std::vector<std::string>{"0!http://find.org/?q=red+green+-fish&p=50"}));

    // The ignore words drop links and keep the result page's own text from being scanned.
    ServePage("http://find.org/?q=red+green+-fish&p=0",
              "<a href='http://shop.org/contact'>shop</a> <a href='/?q=more'>more</a>"
              "<a href='http://ads.org/?TRACKER=1'>ad</a> owner@shop.org");
    EXPECT_EQ(network.requestLog.back(), "http://find.org/?q=red+green+-fish&p=50");
    EXPECT_EQ(Entries(engine.Queue().Entries()),
              (std::vector<std::string>{"1!http://shop.org/contact"}));
    ServePage("http://find.org/?q=red+green+-fish&p=50", "");
    ServePage("http://shop.org/contact", "<a href='/deeper'>deeper</a> anna@shop.org");

    EXPECT_EQ(network.requestLog.size(), 3u) << "depth 1 is the last level fetched";
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"anna@shop.org"}));
    EXPECT_EQ(view.finished.size(), 1u);
    EXPECT_TRUE(view.warnings.empty());
}

TEST_F(KeywordSearchTest, ProfileWithoutItsPagingNumbersAbandonsStartSilently) {
    struct Row {
        const char* name;
        std::vector<std::string> profile;
    };
    const Row rows[] = {
        {"no engine section", {}},
        {"no startpage", {"url=http://find.org/", "increment=1", "linksonpage=10"}},
        {"increment not a number", {"startpage=0", "increment=ten", "linksonpage=10"}},
        {"linksonpage 0", {"startpage=0", "increment=1", "linksonpage=0"}},
    };
    for (const Row& row : rows) {
        view.options.keywords.selectedProfile = row.profile;
        view.diagnostics.clear();
        engine.StartSearch(view.options);
        EXPECT_TRUE(network.requestLog.empty()) << row.name;
        EXPECT_EQ(engine.Progress().queued, 0u) << row.name;
        EXPECT_TRUE(view.runStates.empty()) << row.name << ": Start stays enabled";
        EXPECT_TRUE(view.warnings.empty()) << row.name;
        EXPECT_TRUE(view.finished.empty()) << row.name;
        EXPECT_FALSE(view.diagnostics[DiagnosticLabel::Error].empty()) << row.name;
        EXPECT_EQ(engine.Mode(), SearchMode::SiteSearch) << row.name;
    }
}

TEST_F(KeywordSearchTest, NoResultPageEndsTheSearchAtOnce) {
    view.options.keywords.selectedProfile = {"url=http://find.org/?p=%page%", "startpage=0",
                                             "increment=1",
                                             "linksonpage=250"};  // 100 / 250 rounds to 0 pages
    engine.StartSearch(view.options);
    EXPECT_TRUE(network.requestLog.empty());
    EXPECT_EQ(view.finished, (std::vector<std::string>{SearchEngine::kFinishedMessage}));
}

TEST_F(SearchEngineTest, StartingAddressWithFragmentIsFetchedWithoutItAndRememberedOnce) {
    view.options.site.startingUrl = "http://site.org/page.html#part";
    engine.StartSearch(view.options);
    EXPECT_EQ(network.requestLog, (std::vector<std::string>{"http://site.org/page.html"}));
    view.options.site.startingUrl = "HTTP://SITE.ORG/page.html#part";
    view.options.site.startingUrl = "http://SITE.org/page.html#PART";
    engine.StartSearch(view.options);
    EXPECT_EQ(view.recent, (std::vector<std::string>{"http://site.org/page.html#part"}));
}

TEST_F(SearchEngineTest, CredentialsOnlyForStartOriginsAndTheAddressFetchedAsWritten) {
    view.options.activeTab = SearchTab::List;
    view.options.connection.siteUsername = "user";
    view.options.list.addressList = {"http://Start.test/a%41 b", "https://second.test/",
                                     "http://third.test:8080/"};
    engine.StartSearch(view.options);
    const HttpClientOptions& options = network.Client(1).Options();
    EXPECT_EQ(options.username, "user");
    struct Row {
        RequestOrigin origin;
        bool allowed;
    };
    const Row rows[] = {
        {{"http", "start.test", 80}, true},      {{"http", "START.TEST", 80}, true},
        {{"http", "start.test", 8080}, false},   {{"https", "start.test", 443}, false},
        {{"https", "second.test", 443}, true},   {{"http", "second.test", 80}, false},
        {{"http", "third.test", 8080}, true},    {{"http", "third.test", 80}, false},
        {{"http", "elsewhere.test", 80}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(options.mayReceiveCredentials(row.origin), row.allowed) << OriginKey(row.origin);
    }
    EXPECT_TRUE(network.Client(30).Options().mayReceiveCredentials({"http", "start.test", 80}))
        << "all 30 clients are configured";
    EXPECT_EQ(network.Client(1).Url(), "http://Start.test/a%41%20b");
    EXPECT_TRUE(engine.VisitedLinks().Contains("http://Start.test/a%41 b"));
}

TEST_F(SearchEngineTest, CapturedCookieReachesEveryClientAtStartButNotAtContinue) {
    engine.StartSearch(view.options);
    EXPECT_EQ(network.Client(1).Options().cookie, "") << "nothing captured yet";
    EXPECT_EQ(network.Client(1).Options().cookieHost, "");

    engine.SetCapturedCookie({"session=one", "site.org"});
    engine.StartSearch(view.options);
    for (int slot : {1, 30}) {
        EXPECT_EQ(network.Client(slot).Options().cookie, "session=one") << slot;
        EXPECT_EQ(network.Client(slot).Options().cookieHost, "site.org") << slot;
    }

    engine.PauseSearch();
    network.DeliverAborted();
    engine.SetCapturedCookie({"", "other.org"});
    engine.ContinueSearch(view.options);
    EXPECT_EQ(network.Client(1).Options().cookie, "session=one");
    EXPECT_EQ(network.Client(1).Options().cookieHost, "site.org");

    engine.StartSearch(view.options);
    EXPECT_EQ(network.Client(1).Options().cookie, "");
    EXPECT_EQ(network.Client(1).Options().cookieHost, "other.org");
}

TEST_F(SearchEngineTest, AddressIsFetchedAsWrittenWithOnlyForbiddenBytesEscaped) {
    struct Row {
        const char* entry;
        const char* fetched;
    };
    const Row rows[] = {
        {"http://site.org/r1.html?q=a%26b%3Dc%23d", "http://site.org/r1.html?q=a%26b%3Dc%23d"},
        {"http://site.org/a%2Fb%25c", "http://site.org/a%2Fb%25c"},
        {"http://site.org/a%0Ab%00c%", "http://site.org/a%0Ab%00c%"},
        {"http://site.org/s?q=\"a b\"", "http://site.org/s?q=%22a%20b%22"},
        {"http://other.test%2F.site.org/a%41", "http://other.test%2F.site.org/a%41"},
        {"http://site.org%40other.test/a%41", "http://site.org%40other.test/a%41"},
    };
    view.options.activeTab = SearchTab::List;
    view.options.connection.maxThreads = 1;
    for (const Row& row : rows) {
        view.options.list.addressList = {row.entry};
        engine.StartSearch(view.options);
        EXPECT_EQ(network.requestLog.back(), row.fetched) << row.entry;
        network.Client(1).Serve(404, "text/html", "");
        network.DeliverAborted();
    }
}

TEST_F(SearchEngineTest, RowLocationIsTheAddressFetched) {
    view.options.activeTab = SearchTab::List;
    view.options.list.addressList = {"http://site.org/a b.html?q=x%26y"};
    engine.StartSearch(view.options);
    network.Client(1).Serve(200, "text/html", "mail anna@site.org");
    ASSERT_EQ(results.Rows().size(), 1u);
    EXPECT_EQ(results.Rows()[0].pageLocation, "http://site.org/a%20b.html?q=x%26y");
}

TEST_F(SearchEngineTest, StartingAddressThatCannotBeFetchedIsNamedWithTheReason) {
    view.options.activeTab = SearchTab::List;
    view.options.list.addressList = {"http://site.org/a b%0A"};
    engine.StartSearch(view.options);
    network.Client(1).Complete({RequestOutcome::Kind::Failed, 0, "refused: no such thing"});
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0], "Cannot fetch http://site.org/a%20b%0A: refused: no such thing");

    // The dead links a crawl meets on its way are not worth a word, even one that a starting
    // address links to by its own name.
    view.options.connection.maxThreads = 1;
    view.options.list.depthItem = 0;
    view.options.list.addressList = {"http://site.org/"};
    engine.StartSearch(view.options);
    network.Client(1).Serve(200, "text/html", "<a href=dead.html>x</a><a href=/>home</a>");
    ASSERT_EQ(network.requestLog.back(), "http://site.org/dead.html");
    network.Client(1).Complete({RequestOutcome::Kind::Failed, 0, "Couldn't connect"});
    EXPECT_EQ(view.notices.size(), 1u);
}

// A starting address the time-out abandons is named with its reason, in libcurl's words, as one
// that fails is; a link is not, and neither is a request a pause takes back.
TEST_F(SearchEngineTest, StartingAddressAbandonedByTheTimeOutIsNamedWithTheReason) {
    struct Row {
        const char* what;
        std::string received;  // the part of the body that came before the time-out
        std::vector<std::string> notices;
    };
    const Row rows[] = {
        {"no answer at all",
         "",
         {"Cannot fetch http://h.org/1: Operation timed out after 5001 milliseconds with 0 "
          "bytes received",
          "Cannot fetch http://h.org/2: Operation timed out after 5001 milliseconds with 0 "
          "bytes received"}},
        {"a trickle",
         "abc",
         {"Cannot fetch http://h.org/1: Operation timed out after 5001 milliseconds with 3 "
          "bytes received",
          "Cannot fetch http://h.org/2: Operation timed out after 5001 milliseconds with 3 "
          "bytes received"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        view.notices.clear();
        view.options.activeTab = SearchTab::List;
        view.options.connection.timeoutSeconds = 5;
        view.options.list.addressList = {"http://h.org/1", "http://h.org/2"};
        engine.StartSearch(view.options);
        for (const int slot : network.BusySlots())
            network.Client(slot).Receive(row.received);
        clock.now += 5001;
        timers.timers[0]->Fire();
        network.DeliverAborted();
        EXPECT_EQ(view.notices, row.notices);
    }

    // A link that times out is one of the many dead links of a crawl.
    view.notices.clear();
    view.options.connection.maxThreads = 1;
    view.options.list.addressList = {"http://h.org/"};
    view.options.list.depthItem = 0;
    engine.StartSearch(view.options);
    network.Client(1).Serve(200, "text/html", "<a href=slow.html>x</a>");
    ASSERT_EQ(network.requestLog.back(), "http://h.org/slow.html");
    clock.now += 5001;
    timers.timers[0]->Fire();
    network.DeliverAborted();
    EXPECT_EQ(view.notices, std::vector<std::string>{});

    // A pause aborts the requests in flight without their being abandoned.
    view.options.list.addressList = {"http://h.org/paused"};
    engine.StartSearch(view.options);
    engine.PauseSearch();
    network.DeliverAborted();
    EXPECT_EQ(view.notices, std::vector<std::string>{});
}

TEST_F(SearchEngineTest, ListWithoutUrlFilterBoxIgnoresTheSiteTabsWords) {
    view.options.activeTab = SearchTab::List;
    view.options.list.depthItem = 0;
    view.options.site.urlMustContain = "keep";
    view.options.list.addressList = {"http://h.org/"};
    engine.StartSearch(view.options);
    network.Client(1).Serve(200, "text/html", "<a href=keep.html>k</a><a href=drop.html>d</a>");
    EXPECT_EQ(network.BusySlots().size(), 2u);

    view.options.list.usesUrlFilter = true;
    engine.StartSearch(view.options);
    network.Client(1).Serve(200, "text/html", "<a href=keep.html>k</a><a href=drop.html>d</a>");
    EXPECT_EQ(network.requestLog.back(), "http://h.org/keep.html");
    EXPECT_FALSE(engine.VisitedLinks().Contains("http://h.org/drop.html"));
}

// A zero byte in a fetched page is read past, as a browser does, and ends the address before
// it; links are read from the whole body as before.
TEST_F(SearchEngineTest, AZeroByteInAPageHidesNoAddressOrLinkAfterIt) {
    using namespace std::string_literals;
    engine.StartSearch(view.options);
    ServePage("http://site.org/",
              "before@site.org \0after@site.org <a href=z.html>z</a>"
              "<p>glued@site.org\0x</p>\0tail@site.org"s);
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"after@site.org", "before@site.org",
                                                     "glued@site.org", "tail@site.org"}));
    EXPECT_EQ(network.requestLog.back(), "http://site.org/z.html");
}

// The remains of an escape are no part of an address: percent escapes glued to the front in any
// text, string escapes in scripts and JSON. A page's text keeps its backslashes, so the rows
// marked "kept" give what they gave before.
TEST(SearchEngineEscapes, EscapesBeforeAndInsideAnAddressAreReadAsTheyAreMeant) {
    struct Row {
        const char* what;
        const char* contentType;
        std::string body;
        std::vector<std::string> emails;
    };
    const Row rows[] = {
        {"percent escape in text", "text/html", "<p>%20info@site.org</p>", {"info@site.org"}},
        {"percent-encoded mailto",
         "text/html",
         "<a href='mailto:info%40site.org'>Write</a>",
         {"info@site.org"}},
        {"\\u escapes in a script",
         "text/html",
         R"(<script>var a = "\u003cfoo@site.org\u003e", b = "ann\u0040site.org";</script>)",
         {"ann@site.org", "foo@site.org"}},
        {"\\n in a script",
         "text/html",
         R"(<script>x = "\nintake@site.org";</script>)",
         {"intake@site.org"}},
        // A crawl reads a response only when its Content-Type names text.
        {"JavaScript",
         "text/javascript",
         R"(var m = {"mail":"\nintake@site.org","alt":"bo\x40site.org"};)",
         {"bo@site.org", "intake@site.org"}},
        {"letter outside ASCII",
         "text/html; charset=utf-8",
         "<p>j\xC3\xBCrgen.weber@weber-bau.de</p>",
         {}},
        {"kept: Windows paths in text",
         "text/html",
         R"(<p>C:\name@site.org \\server\team@site.org</p>)",
         {"name@site.org", "team@site.org"}},
        {"kept: percent before a non-escape",
         "text/html",
         "<p>100%real@site.org</p>",
         {"real@site.org"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testing::EngineRig rig;
        rig.view.options.site.startingUrl = "http://site.org/";
        rig.engine.StartSearch(rig.view.options);
        rig.Fetching("http://site.org/").Serve(200, row.contentType, row.body);
        std::vector<std::string> emails;
        for (const ResultRow& result : rig.results.Rows())
            emails.push_back(result.email);
        EXPECT_EQ(emails, row.emails);
    }
}

TEST_F(SearchEngineTest, TitlesAndCaptionsAreDecodedWithThePagesCharacterSet) {
    engine.StartSearch(view.options);
    Fetching("http://site.org/")
        .Serve(200, "text/html; charset=iso-8859-1",
               "<title>Caf\xE9</title><a href='mailto:chef@site.org'>Cr\xE8me</a> x@site.org");
    ASSERT_EQ(results.RowCount(), 2u);
    EXPECT_EQ(results.Rows()[0],
              (ResultRow{"chef@site.org", "Caf\xC3\xA9", "http://site.org/", "Cr\xC3\xA8me"}));
    EXPECT_EQ(results.Rows()[1].pageTitle, "Caf\xC3\xA9");
}

TEST(SearchEngineHiddenAddresses, APageGivesItsHiddenAddressesOnlyWithFindHidden) {
    const std::string protectedLink = "/cdn-cgi/l/email-protection#3c58594f577c4f55485912534e5b";
    const std::string home =
        "<title>Team</title><p>anna [at] site [dot] org, bo&#64;site.org</p>"
        "<a href='" +
        protectedLink + "'>Write to the <b>desk</b></a> plain@site.org";
    struct Row {
        bool findHidden;
        std::vector<ResultRow> rows;
    };
    const Row rows[] = {
        {false, {{"plain@site.org", "Team", "http://site.org/", ""}}},
        {true,
         {{"desk@site.org", "Team", "http://site.org/", "Write to the desk"},
          {"anna@site.org", "Team", "http://site.org/", ""},
          {"bo@site.org", "Team", "http://site.org/", ""},
          {"plain@site.org", "Team", "http://site.org/", ""}}},
    };
    std::vector<std::vector<std::string>> requestLogs;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.findHidden);
        testing::EngineRig rig;
        rig.view.options.site.startingUrl = "http://site.org/";
        rig.view.options.connection.maxThreads = 1;
        rig.view.options.filters.findHidden = row.findHidden;
        rig.engine.StartSearch(rig.view.options);
        rig.Fetching("http://site.org/").Serve(200, "text/html", home);
        // The protected link is a link of the site either way, and is followed.
        rig.Fetching("http://site.org/cdn-cgi/l/email-protection").Serve(200, "text/html", "");
        EXPECT_EQ(rig.results.Rows(), row.rows);
        EXPECT_EQ(rig.view.finished.size(), 1u);
        requestLogs.push_back(rig.network.requestLog);
    }
    EXPECT_EQ(requestLogs[0], requestLogs[1]) << "the option changes no request";
}

TEST_F(SearchEngineTest, ContentFilterRefusalDropsAddressesButFollowsLinks) {
    view.options.filters.contentFilter = {true, "plumbing", "", ""};
    engine.StartSearch(view.options);
    ServePage("http://site.org/",
              "<a href='mailto:a@site.org'>a</a> b@site.org <a href=n.html>n</a>");
    EXPECT_TRUE(results.Rows().empty());
    ServePage("http://site.org/n.html", "Plumbing! c@site.org");
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"c@site.org"}));
}

TEST_F(SearchEngineTest, AnAddressFoundAtTwoDepthsIsFetchedOnceAtTheSmallerDepth) {
    view.options.connection.maxThreads = 1;
    view.options.site.depthItem = 4;  // depth 3 at most
    engine.StartSearch(view.options);
    ServePage("http://site.org/", "<a href='a.html'>a</a><a href='b.html'>b</a>");
    // As if c.html had been found deep in the site before its turn came.
    peer.Pool().Queue().Add(5, "http://site.org/c.html");
    // a.html finds b.html at depth 2 (queued at 1 already) and c.html at depth 2 (queued at 5).
    ServePage("http://site.org/a.html", "<a href='b.html'>b</a><a href='c.html'>c</a>");
    EXPECT_EQ(Entries(engine.Queue().Entries()),
              (std::vector<std::string>{"2!http://site.org/c.html"}));
    ServePage("http://site.org/b.html", "");
    // Fetched at depth 2, c.html's links (depth 3) are still within the limit.
    ServePage("http://site.org/c.html", "<a href='d.html'>d</a>");
    ServePage("http://site.org/d.html", "");
    EXPECT_EQ(network.requestLog,
              (std::vector<std::string>{"http://site.org/", "http://site.org/a.html",
                                        "http://site.org/b.html", "http://site.org/c.html",
                                        "http://site.org/d.html"}));
    EXPECT_EQ(view.finished.size(), 1u);
}

TEST_F(SearchEngineTest, APageWhoseProcessingFailsIsDroppedAndTheSearchGoesOn) {
    view.options.connection.maxThreads = 1;
    view.onStatus = [](StatusPanel panel, const std::string& text) {
        if (panel == StatusPanel::Location && text == "http://site.org/a.html") {
            throw std::bad_alloc();
        }
    };
    engine.StartSearch(view.options);
    ServePage("http://site.org/", "<a href='a.html'>a</a><a href='b.html'>b</a>");
    ServePage("http://site.org/a.html", "lost@site.org");
    ServePage("http://site.org/b.html", "kept@site.org");
    EXPECT_EQ(view.notices,
              (std::vector<std::string>{
                  "Page dropped (out of memory): http://site.org/a.html (thread 1)"}));
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"kept@site.org"}));
    EXPECT_EQ(view.finished.size(), 1u);
    EXPECT_TRUE(network.BusySlots().empty());
}

// A site whose every page links to a new page: the lists' budget ends the crawl.
class SpiderTrapTest : public SearchEngineTest {
  protected:
    SearchEngine trapped{view, results, network, timers, clock, EngineLimits{64 * 1024}};
};

TEST_F(SpiderTrapTest, ListsStopGrowingAtTheirBudgetAndTheSearchEndsNormally) {
    view.options.connection.maxThreads = 2;
    trapped.StartSearch(view.options);
    int served = 0;
    for (; served < 5000 && !network.BusySlots().empty(); ++served) {
        testing::FakeClient& client = network.Client(network.BusySlots().front());
        std::string page;
        for (int i = 0; i < 20; ++i)
            page += "<a href='/day/" + std::to_string(served * 20 + i) + "'>next</a>";
        client.Serve(200, "text/html", page);
    }
    EXPECT_LT(served, 5000) << "the crawl ended by itself";
    EXPECT_EQ(view.finished.size(), 1u);
    EXPECT_EQ(view.notices, (std::vector<std::string>{SearchEngine::kListMemoryMessage}));
    const SortedStringList& visited = trapped.VisitedLinks();
    EXPECT_LE(
        ApproximateListMemory(visited.Count(), visited.TextBytes()) + trapped.Queue().MemoryBytes(),
        64u * 1024 + 4096)
        << "within the budget, give or take the entries a pause puts back";
}

}  // namespace
}  // namespace tolvane
