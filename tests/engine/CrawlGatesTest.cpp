// The pieces of the gated dispatch on their own: the host table of the pace gate and the list of
// files about sites.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "analysis/links/LinkQueue.h"
#include "engine/EngineFakes.h"
#include "engine/HostPace.h"
#include "engine/SiteFiles.h"

namespace tolvane {
namespace {

// The longest gap the rules may ask for ("Delay per host" at its maximum).
constexpr std::uint32_t kLongestGapMs = 60000;

class HostPaceTest : public ::testing::Test {
  protected:
    HostPaceTest() {
        queue.IndexByHost(true);
        pace.Reset(PaceRules{1, 1000});
    }
    // A request to the host that starts and ends at once.
    void Visit(const std::string& host) {
        pace.RequestStarted(host);
        pace.RequestEnded(host);
    }
    // Lets `ms` pass, with the pace timer's ticks on the way.
    void Pass(std::uint32_t ms) {
        clock.now += ms;
        pace.ReleaseDue();
    }

    LinkQueue queue;
    testing::FakeClock clock;
    HostPace pace{queue, clock};
};

// A host that no longer matters is forgotten, so a crawl over many hosts keeps only those it
// works on; one that still does is kept however long it waits.
TEST_F(HostPaceTest, HostIsForgottenOnlyOnceNothingAboutItCanHoldItAgain) {
    struct Row {
        const char* what;
        std::function<void(HostPace&)> touch;
        bool kept;
    };
    const Row rows[] = {
        {"a request ended",
         [](HostPace& p) {
             p.RequestStarted("a.test");
             p.RequestEnded("a.test");
         },
         false},
        {"a request in flight", [](HostPace& p) { p.RequestStarted("a.test"); }, true},
        {"a Crawl-delay of its own", [](HostPace& p) { p.SetHostGap("a.test", 2000); }, true},
        {"waiting for robots.txt", [](HostPace& p) { p.SetAwaitingRobots("a.test", true); }, true},
        {"robots.txt read",
         [](HostPace& p) {
             p.SetAwaitingRobots("a.test", true);
             p.SetAwaitingRobots("a.test", false);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        pace.Reset(PaceRules{1, 1000});
        row.touch(pace);
        Pass(kLongestGapMs);
        // Another host's request is when the known hosts are looked over.
        Visit("b.test");
        EXPECT_EQ(pace.KnownHosts(), row.kept ? 2u : 1u);
    }
}

// A busy server's wait keeps its host until the wait is over, even past the longest gap.
TEST_F(HostPaceTest, HostWaitingOnABusyServerIsKeptUntilItsWaitIsOver) {
    Visit("a.test");
    pace.WaitUntil("a.test", clock.now + 2 * kLongestGapMs);
    Pass(kLongestGapMs + 1000);
    Visit("b.test");
    EXPECT_EQ(pace.KnownHosts(), 2u);
    // The wait is over now; b.test started less than the longest gap ago.
    Pass(kLongestGapMs - 1000);
    Visit("c.test");
    EXPECT_EQ(pace.KnownHosts(), 2u) << "a.test is forgotten, b.test and c.test are known";
}

// Forgetting must change nothing: a Continue may raise the gap to the longest there is, and a
// host started within it must still be held by it.
TEST_F(HostPaceTest, HostStartedWithinTheLongestGapIsStillHeldByNewRules) {
    queue.Add(1, "http://a.test/next");
    Visit("a.test");
    Pass(kLongestGapMs - 1);
    Visit("b.test");
    pace.SetRules(PaceRules{1, kLongestGapMs});
    EXPECT_TRUE(queue.HostHeld("a.test"));
    Pass(1);
    EXPECT_FALSE(queue.HostHeld("a.test"));
    EXPECT_EQ(queue.TakeFirstReady(), "1!http://a.test/next");
}

TEST(SiteFiles, RobotsTxtGoesWhateverItsHostsPaceAndASitemapWaitsForIts) {
    LinkQueue queue;
    queue.IndexByHost(true);
    SiteFiles files;
    auto add = [&](FetchKind kind, const char* address) {
        CrawlRequest file;
        file.kind = kind;
        file.address = address;
        files.Add(file);
    };
    add(FetchKind::Sitemap, "http://a.test/sitemap.xml");
    add(FetchKind::RobotsTxt, "http://a.test/robots.txt");
    add(FetchKind::Sitemap, "http://b.test/sitemap.xml");
    queue.HoldHost("a.test", true);
    EXPECT_EQ(files.TakeReady(queue)->address, "http://a.test/robots.txt");
    EXPECT_EQ(files.TakeReady(queue)->address, "http://b.test/sitemap.xml");
    EXPECT_FALSE(files.TakeReady(queue).has_value());
    EXPECT_FALSE(files.Empty());
    queue.HoldHost("a.test", false);
    EXPECT_EQ(files.TakeReady(queue)->address, "http://a.test/sitemap.xml");
    EXPECT_TRUE(files.Empty());
}

}  // namespace
}  // namespace tolvane
