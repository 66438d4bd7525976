// Paced crawls on the fake network: per-host limits and gaps, robots.txt, busy servers,
// sitemaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineFakes.h"
#include "engine/RetryAfter.h"
#include "engine/SearchEngine.h"
#include "engine/SearchEngineTestPeer.h"

namespace tolvane {
namespace {

class PoliteCrawlTest : public ::testing::Test, protected testing::EngineRig {
  protected:
    PoliteCrawlTest() {
        view.options.activeTab = SearchTab::List;
        view.options.list.depthItem = 1;  // the listed pages only
        view.options.connection.maxThreads = 5;
        view.options.site.startingUrl = "http://site.org/";
    }

    // The pace timer, made after the stall check and the file run's timer.
    testing::FakeTimer& PaceTimer() { return *timers.timers.at(2); }
    void Wait(std::uint32_t ms) {
        clock.now += ms;
        PaceTimer().Fire();
    }

    std::vector<std::string> InFlight() {
        std::vector<std::string> urls;
        for (int slot : network.BusySlots())
            urls.push_back(network.Client(slot).Url());
        std::sort(urls.begin(), urls.end());
        return urls;
    }
    void Serve(const std::string& url, const std::string& body = "",
               const std::string& contentType = "text/html") {
        Fetching(url).Serve(200, contentType, body);
    }

    SearchEngineTestPeer peer{engine};
};

using Urls = std::vector<std::string>;

TEST_F(PoliteCrawlTest, PerHostLimitKeepsAHostToItsShareWhileOtherHostsFillTheSlots) {
    struct Row {
        int perHost;
        Urls firstInFlight;
    };
    const Row rows[] = {
        {1, {"http://a.test/1", "http://b.test/1", "http://c.test/1"}},
        {2, {"http://a.test/1", "http://a.test/2", "http://b.test/1", "http://c.test/1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.perHost);
        network.requestLog.clear();
        view.options.polite.perHost = row.perHost;
        view.options.list.addressList = {"http://a.test/3", "http://a.test/1", "http://b.test/1",
                                         "http://a.test/2", "http://c.test/1"};
        engine.StartSearch(view.options);
        EXPECT_EQ(InFlight(), row.firstInFlight);
        int rounds = 0;
        while (!network.BusySlots().empty() && ++rounds < 20) {
            const std::string url = network.Client(network.BusySlots().front()).Url();
            Serve(url);
            const Urls now = InFlight();
            const auto onA = std::count_if(now.begin(), now.end(), [](const std::string& u) {
                return u.starts_with("http://a.test/");
            });
            EXPECT_LE(onA, row.perHost);
        }
        // Within a host the queue's order holds.
        Urls onA;
        for (const std::string& url : network.requestLog) {
            if (url.starts_with("http://a.test/")) onA.push_back(url);
        }
        EXPECT_EQ(onA, (Urls{"http://a.test/1", "http://a.test/2", "http://a.test/3"}));
        EXPECT_EQ(network.requestLog.size(), 5u);
        ASSERT_FALSE(view.outcomes.empty());
        EXPECT_EQ(view.outcomes.back().kind, SearchOutcome::Kind::Finished);
    }
}

TEST_F(PoliteCrawlTest, DelayKeepsTheGapBetweenTwoStartsToOneHost) {
    view.options.polite.delayMs = 1000;
    view.options.list.addressList = {"http://a.test/1", "http://a.test/2", "http://b.test/1"};
    engine.StartSearch(view.options);
    EXPECT_EQ(InFlight(), (Urls{"http://a.test/1", "http://b.test/1"}));
    Serve("http://a.test/1");
    EXPECT_EQ(InFlight(), (Urls{"http://b.test/1"}));
    EXPECT_TRUE(PaceTimer().Active());
    Wait(999);
    EXPECT_EQ(InFlight(), (Urls{"http://b.test/1"}));
    Wait(1);
    EXPECT_EQ(InFlight(), (Urls{"http://a.test/2", "http://b.test/1"}));
    Serve("http://a.test/2");
    Serve("http://b.test/1");
    EXPECT_EQ(view.finished.size(), 1u);
    EXPECT_FALSE(PaceTimer().Active());
}

class RobotsCrawlTest : public PoliteCrawlTest {
  protected:
    RobotsCrawlTest() {
        view.options.activeTab = SearchTab::Site;
        view.options.site.depthItem = 0;  // all pages
        view.options.polite.obeyRobots = true;
    }
};

TEST_F(RobotsCrawlTest, RobotsTxtComesFirstAndItsRulesForTolvaneDecide) {
    engine.StartSearch(view.options);
    ASSERT_EQ(network.requestLog, (Urls{"http://site.org/robots.txt"}));
    Fetching("http://site.org/robots.txt")
        .Serve(200, "text/plain",
               "User-agent: *\nDisallow: /\n\nUser-agent: tolvane\nDisallow: /secret\n"
               "Allow: /secret/open\n");
    ASSERT_EQ(InFlight(), (Urls{"http://site.org/"}));
    Serve("http://site.org/",
          "<a href='/secret/a'>a</a><a href='/secret/open'>o</a><a href='/public'>p</a> "
          "me@site.org");
    Serve("http://site.org/public");
    Serve("http://site.org/secret/open", "open@site.org");
    EXPECT_EQ(network.requestLog, (Urls{"http://site.org/robots.txt", "http://site.org/",
                                        "http://site.org/public", "http://site.org/secret/open"}));
    EXPECT_EQ(RowEmails(), (Urls{"me@site.org", "open@site.org"}));
    ASSERT_EQ(view.outcomes.size(), 1u);
    EXPECT_EQ(view.outcomes[0].counts.skippedByRobots, 1u);
    EXPECT_EQ(view.outcomes[0].counts.pages, 4u) << "the skipped page is not fetched again";
    EXPECT_EQ(view.notices, (Urls{"Pages not fetched because robots.txt disallows them: 1"}));
}

TEST_F(RobotsCrawlTest, AnswerToTheRobotsTxtRequestDecidesForTheWholeSite) {
    struct Row {
        int status;
        RequestOutcome::Kind kind;
        bool pageFetched;
        std::string noticeStart;  // empty: no notice before the end
    };
    const Row rows[] = {
        {404, RequestOutcome::Kind::Complete, true, ""},
        {401, RequestOutcome::Kind::Complete, true, ""},
        {500, RequestOutcome::Kind::Complete, false,
         "http://site.org/robots.txt cannot be read (the server answered 500)"},
        {503, RequestOutcome::Kind::Complete, false,
         "http://site.org/robots.txt cannot be read (the server answered 503)"},
        {429, RequestOutcome::Kind::Complete, false,
         "http://site.org/robots.txt cannot be read (the server answered 429)"},
        {0, RequestOutcome::Kind::Failed, false,
         "http://site.org/robots.txt cannot be read (connection refused)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        network.requestLog.clear();
        view.notices.clear();
        view.outcomes.clear();
        engine.StartSearch(view.options);
        testing::FakeClient& robots = Fetching("http://site.org/robots.txt");
        robots.Observer().OnHeaderEnd(network.BusySlots().front(), row.status, "text/html");
        robots.Complete({row.kind, row.status, row.status == 0 ? "connection refused" : ""});
        if (row.pageFetched) {
            EXPECT_EQ(InFlight(), (Urls{"http://site.org/"}));
            Serve("http://site.org/");
        }
        EXPECT_TRUE(network.BusySlots().empty());
        ASSERT_EQ(view.outcomes.size(), 1u);
        EXPECT_EQ(view.outcomes[0].counts.skippedByRobots, row.pageFetched ? 0u : 1u);
        if (row.noticeStart.empty()) {
            EXPECT_TRUE(view.notices.empty());
        } else {
            ASSERT_FALSE(view.notices.empty());
            EXPECT_TRUE(view.notices[0].starts_with(row.noticeStart)) << view.notices[0];
        }
    }
}

TEST_F(RobotsCrawlTest, CrawlDelaySpacesTheRequestsToTheHost) {
    engine.StartSearch(view.options);
    Fetching("http://site.org/robots.txt")
        .Serve(200, "text/plain", "User-agent: *\nCrawl-delay: 2\n");
    EXPECT_TRUE(InFlight().empty());
    Wait(1999);
    EXPECT_TRUE(InFlight().empty());
    Wait(1);
    ASSERT_EQ(InFlight(), (Urls{"http://site.org/"}));
    Serve("http://site.org/", "<a href='/a'>a</a>");
    Wait(1999);
    EXPECT_TRUE(InFlight().empty());
    Wait(1);
    EXPECT_EQ(InFlight(), (Urls{"http://site.org/a"}));
}

TEST_F(RobotsCrawlTest, PauseDuringTheRobotsTxtRequestAsksAgainAtContinue) {
    engine.StartSearch(view.options);
    engine.PauseSearch();
    network.DeliverAborted();
    EXPECT_TRUE(InFlight().empty());
    engine.ContinueSearch(view.options);
    EXPECT_EQ(InFlight(), (Urls{"http://site.org/robots.txt"}));
    Fetching("http://site.org/robots.txt").Serve(404, "text/html", "");
    EXPECT_EQ(InFlight(), (Urls{"http://site.org/"}));
}

TEST_F(PoliteCrawlTest, BusyAnswerIsTriedAgainAfterItsWaitAndGivenUpAfterThreeRetries) {
    view.options.polite.retryBusy = true;
    view.options.list.addressList = {"http://a.test/1", "http://b.test/1"};
    engine.StartSearch(view.options);
    Serve("http://b.test/1");
    struct Answer {
        int status;
        std::string retryAfter;
        std::uint32_t waitMs;  // before the next try
    };
    const Answer answers[] = {{503, "7", 7000}, {429, "", 10000}, {429, "", 20000}};
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.retryAfter + " " + std::to_string(answer.waitMs));
        testing::FakeClient& client = Fetching("http://a.test/1");
        client.retryAfter = answer.retryAfter;
        client.Serve(answer.status, "text/html", "busy@site.org");
        network.DeliverAborted();
        EXPECT_TRUE(InFlight().empty());
        Wait(answer.waitMs - 1);
        EXPECT_TRUE(InFlight().empty());
        Wait(1);
        EXPECT_EQ(InFlight(), (Urls{"http://a.test/1"}));
    }
    Fetching("http://a.test/1").Serve(503, "text/html", "busy@site.org");
    network.DeliverAborted();
    EXPECT_TRUE(InFlight().empty());
    EXPECT_TRUE(RowEmails().empty()) << "a busy answer is not read as a page";
    ASSERT_EQ(view.outcomes.size(), 1u);
    EXPECT_EQ(view.outcomes[0].counts.givenUpBusy, 1u);
    EXPECT_EQ(view.notices, (Urls{"Pages given up because their server stayed busy: 1"}));
}

// The tries a page has had ride with it through a pause: the pause takes back the request in
// flight, and the page is still given up after its third retry.
TEST_F(PoliteCrawlTest, BusyRetriesAreCountedAcrossAPause) {
    view.options.polite.retryBusy = true;
    view.options.list.addressList = {"http://a.test/1"};
    engine.StartSearch(view.options);
    auto answerBusy = [&] {
        testing::FakeClient& client = Fetching("http://a.test/1");
        client.retryAfter = "1";
        client.Serve(503, "text/html", "");
        network.DeliverAborted();
        Wait(1000);
    };
    answerBusy();
    answerBusy();
    ASSERT_EQ(InFlight(), (Urls{"http://a.test/1"}));
    engine.PauseSearch();
    network.DeliverAborted();
    engine.ContinueSearch(view.options);
    answerBusy();
    ASSERT_EQ(InFlight(), (Urls{"http://a.test/1"}));
    Fetching("http://a.test/1").Serve(503, "text/html", "");
    network.DeliverAborted();
    EXPECT_TRUE(InFlight().empty());
    EXPECT_EQ(network.requestLog.size(), 5u);
    ASSERT_EQ(view.outcomes.size(), 1u);
    EXPECT_EQ(view.outcomes[0].counts.givenUpBusy, 1u);
}

TEST_F(PoliteCrawlTest, WithoutRetryBusyABusyAnswerIsAPageLikeAnyOther) {
    view.options.polite.perHost = 1;
    view.options.list.addressList = {"http://a.test/1"};
    engine.StartSearch(view.options);
    Fetching("http://a.test/1").Serve(503, "text/html", "busy@site.org");
    EXPECT_EQ(RowEmails(), (Urls{"busy@site.org"}));
    EXPECT_EQ(network.requestLog.size(), 1u);
}

class SitemapCrawlTest : public PoliteCrawlTest {
  protected:
    SitemapCrawlTest() {
        view.options.activeTab = SearchTab::Site;
        view.options.site.depthItem = 0;
        view.options.polite.sitemaps = true;
        view.options.connection.maxThreads = 1;
    }
};

TEST_F(SitemapCrawlTest, ListedPagesOfTheSiteAreQueuedAtDepthOne) {
    engine.StartSearch(view.options);
    ASSERT_EQ(network.requestLog, (Urls{"http://site.org/robots.txt"}));
    Fetching("http://site.org/robots.txt")
        .Serve(200, "text/plain",
               "Sitemap: http://site.org/index.xml\n"
               "Sitemap: http://other.org/sitemap.xml\n");
    Fetching("http://site.org/index.xml")
        .Serve(200, "application/xml",
               "<sitemapindex xmlns='http://www.sitemaps.org/schemas/sitemap/0.9'>"
               "<sitemap><loc>http://site.org/pages.xml</loc></sitemap></sitemapindex>");
    Fetching("http://site.org/sitemap.xml").Serve(404, "text/html", "");
    Fetching("http://site.org/pages.xml")
        .Serve(200, "application/xml",
               "<urlset xmlns='http://www.sitemaps.org/schemas/sitemap/0.9'>"
               "<url><loc>http://site.org/hidden</loc></url>"
               "<url><loc>http://elsewhere.org/x</loc></url></urlset>");
    EXPECT_TRUE(peer.Pool().Queue().Contains("1!http://site.org/hidden"));
    EXPECT_FALSE(peer.Pool().Queue().ContainsAddress("http://elsewhere.org/x"));
    Serve("http://site.org/");
    Serve("http://site.org/hidden", "hidden@site.org");
    EXPECT_EQ(network.requestLog, (Urls{"http://site.org/robots.txt", "http://site.org/index.xml",
                                        "http://site.org/sitemap.xml", "http://site.org/pages.xml",
                                        "http://site.org/", "http://site.org/hidden"}));
    EXPECT_EQ(RowEmails(), (Urls{"hidden@site.org"}));
    EXPECT_EQ(view.outcomes.size(), 1u);
}

// robots.txt may name a sitemap by an address relative to its own.
TEST_F(SitemapCrawlTest, RelativeSitemapAddressIsResolvedAgainstRobotsTxt) {
    const char* written[] = {"maps/pages.xml", "/maps/pages.xml", "./maps/pages.xml",
                             "//site.org/maps/pages.xml", "http://site.org/maps/pages.xml"};
    for (const char* sitemap : written) {
        SCOPED_TRACE(sitemap);
        network.requestLog.clear();
        engine.StartSearch(view.options);
        Fetching("http://site.org/robots.txt")
            .Serve(200, "text/plain", std::string("Sitemap: ") + sitemap + "\n");
        Fetching("http://site.org/maps/pages.xml")
            .Serve(200, "application/xml",
                   "<urlset><url><loc>http://site.org/hidden</loc></url></urlset>");
        Fetching("http://site.org/sitemap.xml").Serve(404, "text/html", "");
        Serve("http://site.org/");
        Serve("http://site.org/hidden", "hidden@site.org");
        EXPECT_EQ(
            network.requestLog,
            (Urls{"http://site.org/robots.txt", "http://site.org/maps/pages.xml",
                  "http://site.org/sitemap.xml", "http://site.org/", "http://site.org/hidden"}));
        EXPECT_EQ(RowEmails(), (Urls{"hidden@site.org"}));
    }
}

// An entry whose <loc> cannot be used is named in one notice; the entries after it are queued.
TEST_F(SitemapCrawlTest, SkippedSitemapEntryIsNamedOnceAndTheRestAreQueued) {
    engine.StartSearch(view.options);
    Fetching("http://site.org/robots.txt").Serve(404, "text/plain", "");
    Fetching("http://site.org/sitemap.xml")
        .Serve(200, "application/xml",
               "<urlset>\n<url><loc>http://site.org/a</loc></url>\n"
               "<url><loc>http://site.org/list?page=2&sort=up</loc></url>\n"
               "<url><loc>http://site.org/b</loc></url>\n</urlset>\n");
    EXPECT_TRUE(peer.Pool().Queue().Contains("1!http://site.org/a"));
    EXPECT_TRUE(peer.Pool().Queue().Contains("1!http://site.org/b"));
    const std::string named =
        "Sitemap http://site.org/sitemap.xml: line 3: the entry beginning "
        "\"http://site.org/list?page=2\" is skipped: ";
    const auto naming =
        std::count_if(view.notices.begin(), view.notices.end(),
                      [&](const std::string& notice) { return notice.starts_with(named); });
    EXPECT_EQ(naming, 1) << ::testing::PrintToString(view.notices);
    // The file is read on past the entry, so nothing went wrong with it as a whole.
    EXPECT_EQ(view.diagnostics.count(DiagnosticLabel::Error), 0u)
        << view.diagnostics[DiagnosticLabel::Error];
}

TEST_F(PoliteCrawlTest, WithCaseSensitivePathsTwoSpellingsOfAPathAreTwoPages) {
    view.options.activeTab = SearchTab::Site;
    view.options.site.depthItem = 0;
    view.options.connection.maxThreads = 1;
    const std::string home =
        "<a href='/FAQ.html'>1</a><a href='/faq.html'>2</a><a href='/Faq.html?Q=A'>3</a>"
        "<a href='/Faq.html?q=a'>4</a><a href='HTTP://SITE.ORG/faq.html'>5</a>";
    struct Row {
        bool caseSensitive;
        Urls fetched;
    };
    const Row rows[] = {
        // In the order of the bytes.
        {false, {"http://site.org/", "http://site.org/FAQ.html", "http://site.org/Faq.html?Q=A"}},
        {true,
         {"http://site.org/", "http://site.org/FAQ.html", "http://site.org/Faq.html?Q=A",
          "http://site.org/Faq.html?q=a", "http://site.org/faq.html"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caseSensitive);
        network.requestLog.clear();
        view.options.polite.caseSensitivePaths = row.caseSensitive;
        engine.StartSearch(view.options);
        Serve("http://site.org/", home);
        while (!network.BusySlots().empty())
            Serve(network.Client(network.BusySlots().front()).Url(), home + " x@site.org");
        Urls fetched = network.requestLog;
        std::sort(fetched.begin(), fetched.end());
        EXPECT_EQ(fetched, row.fetched);
        // The host is still compared without regard to case, and a resume point holds the
        // addresses as they are written.
        EXPECT_TRUE(engine.Snapshot().queue.empty());
        const std::vector<std::string> visited = engine.Snapshot().visited;
        EXPECT_EQ(visited.size(), row.fetched.size());
        for (const std::string& address : visited)
            EXPECT_NE(std::find(row.fetched.begin(), row.fetched.end(), address), row.fetched.end())
                << address;
    }
}

// Escapes whose digits differ only in case name one page (RFC 3986 §6.2.2.1), whether or not
// letter case matters in paths; the letters of the path itself still count with the option.
TEST_F(PoliteCrawlTest, EscapesDifferingOnlyInTheCaseOfTheirDigitsAreOnePage) {
    view.options.activeTab = SearchTab::Site;
    view.options.site.depthItem = 0;
    view.options.connection.maxThreads = 1;
    const std::string home =
        "<a href='/c/t%7e0.html'>1</a><a href='/c/t%7E0.html'>2</a><a href='/C/t%7E0.html'>3</a>";
    struct Row {
        bool caseSensitive;
        Urls fetched;
    };
    const Row rows[] = {
        {false, {"http://site.org/", "http://site.org/c/t%7e0.html"}},
        {true,
         {"http://site.org/", "http://site.org/C/t%7E0.html", "http://site.org/c/t%7E0.html"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caseSensitive);
        network.requestLog.clear();
        view.options.polite.caseSensitivePaths = row.caseSensitive;
        engine.StartSearch(view.options);
        Serve("http://site.org/", home);
        while (!network.BusySlots().empty())
            Serve(network.Client(network.BusySlots().front()).Url(), home);
        Urls fetched = network.requestLog;
        std::sort(fetched.begin(), fetched.end());
        EXPECT_EQ(fetched, row.fetched);
    }
}

TEST(RetryAfter, ReadsSecondsAndTheThreeDateForms) {
    constexpr std::int64_t kNow = 1445412480 - 10;  // 10 s before Wed, 21 Oct 2015 07:28:00 GMT
    struct Row {
        const char* value;
        std::optional<std::uint64_t> seconds;
    };
    const Row rows[] = {
        {"120", 120},
        {"  5 ", 5},
        {"0", 0},
        {"Wed, 21 Oct 2015 07:28:00 GMT", 10},
        {"Wednesday, 21-Oct-15 07:28:00 GMT", 10},
        {"Wed Oct 21 07:28:00 2015", 10},
        {"Tue, 20 Oct 2015 07:28:00 GMT", 0},  // already past
        {"", std::nullopt},
        {"soon", std::nullopt},
        {"-5", std::nullopt},
        {"Wed, 21 Oct 2015 25:28:00 GMT", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RetryAfterSeconds(row.value, kNow), row.seconds) << row.value;
}

TEST(RetryAfter, WaitDoublesFromFiveSecondsAndNeverPassesTwoMinutes) {
    struct Row {
        const char* value;
        int retry;
        std::uint32_t waitMs;
    };
    const Row rows[] = {
        {"", 1, 5000},  {"", 2, 10000},     {"", 3, 20000},     {"", 7, 120000},
        {"7", 3, 7000}, {"600", 1, 120000}, {"junk", 2, 10000}, {"99999999999", 1, 120000}};
    for (const Row& row : rows)
        EXPECT_EQ(BusyRetryWaitMs(row.value, row.retry, 0), row.waitMs) << row.value << row.retry;
}

}  // namespace
}  // namespace tolvane
