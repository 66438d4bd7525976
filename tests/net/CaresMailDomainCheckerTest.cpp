#include "net/CaresMailDomainChecker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DnsTestServer.h"

namespace tolvane {
namespace {

// Runs the event loop until done() holds or the time is up; returns done().
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 15000) {
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;  // lets the loop look at the clock while nothing else happens
    wake.start(5);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

// Runs the event loop for a while whatever happens.
void RunFor(int milliseconds) {
    RunUntil([] { return false; }, milliseconds);
}

// The statuses a checker gives, with how often each callback was called.
class Answers {
  public:
    MailDomainChecker::Done For(const std::string& key) {
        statuses_[key];
        return [this, key](MailDomainStatus status) {
            statuses_[key].push_back(status);
            order_.push_back(key);
            ++calls_;
        };
    }
    bool AllIn() const {
        return std::all_of(statuses_.begin(), statuses_.end(),
                           [](const auto& entry) { return !entry.second.empty(); });
    }
    std::size_t Calls() const { return calls_; }
    // The keys in the order their statuses were given.
    const std::vector<std::string>& Order() const { return order_; }
    // The one status given for key; nothing when there were none or several.
    std::optional<MailDomainStatus> Of(const std::string& key) const {
        const auto found = statuses_.find(key);
        if (found == statuses_.end() || found->second.size() != 1) return std::nullopt;
        return found->second.front();
    }

  private:
    std::map<std::string, std::vector<MailDomainStatus>> statuses_;
    std::vector<std::string> order_;
    std::size_t calls_ = 0;
};

std::string Name(std::optional<MailDomainStatus> status) {
    return status ? std::string(MailDomainStatusName(*status)) : "(none or several)";
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

struct StatusCase {
    const char* domain;
    MailDomainStatus expected;
};

// The zone of dns_server.py, one row per way a domain can stand.
const StatusCase kStatusCases[] = {
    {"mx.test", MailDomainStatus::Mx},
    {"two-mx.test", MailDomainStatus::Mx},
    {"Two-MX.Test.", MailDomainStatus::Mx},
    {"null-and-real-mx.test", MailDomainStatus::Mx},
    {"alias.test", MailDomainStatus::Mx},
    {"null-mx.test", MailDomainStatus::NullMx},
    {"bücher.test", MailDomainStatus::Mx},  // asked for as xn--bcher-kva.test
    {"BÜCHER.test", MailDomainStatus::Mx},
    {"alias-to-null-mx.test", MailDomainStatus::NullMx},
    {"a-only.test", MailDomainStatus::Implicit},
    {"aaaa-only.test", MailDomainStatus::Implicit},
    {"alias-chain.test", MailDomainStatus::Implicit},
    {"aaaa-fails.test", MailDomainStatus::Implicit},
    {"txt-only.test", MailDomainStatus::NoMail},
    {"alias-to-txt.test", MailDomainStatus::NoMail},
    {"nowhere.test", MailDomainStatus::NoDomain},
    {"alias-to-nowhere.test", MailDomainStatus::NoDomain},
    {"dots..test", MailDomainStatus::NoDomain},
    {"space .test", MailDomainStatus::NoDomain},
    {"servfail.test", MailDomainStatus::Unknown},
    {"refused.test", MailDomainStatus::Unknown},
    {"silent.test", MailDomainStatus::Unknown},
    {"also-silent.test", MailDomainStatus::Unknown},
    {"a-fails.test", MailDomainStatus::Unknown},
    {"loop-a.test", MailDomainStatus::Unknown},
};

TEST(CaresMailDomainChecker, GivesEachDomainTheStatusItsRecordsCallFor) {
    DnsTestServer server;
    ASSERT_TRUE(server.Running());
    CaresMailDomainChecker checker({.dnsServer = server.Address(), .timeoutMs = 1000});
    ASSERT_EQ(checker.SetupFailure(), "");
    Answers answers;
    for (const StatusCase& row : kStatusCases)
        checker.Check(row.domain, answers.For(row.domain));
    ASSERT_TRUE(RunUntil([&] { return answers.AllIn(); }));
    for (const StatusCase& row : kStatusCases) {
        EXPECT_EQ(Name(answers.Of(row.domain)), MailDomainStatusName(row.expected)) << row.domain;
    }
    // Names that cannot be in the DNS are not asked for, and a Unicode name is asked for in its
    // A-label form.
    bool askedInALabels = false;
    for (const std::string& query : server.Queries()) {
        EXPECT_FALSE(query.starts_with("dots") || query.starts_with("space")) << query;
        EXPECT_EQ(query.find('\xC3'), std::string::npos) << query;
        askedInALabels = askedInALabels || query.starts_with("xn--bcher-kva.test");
    }
    EXPECT_TRUE(askedInALabels);
}

TEST(CaresMailDomainChecker, ADomainThatIsNeverAnsweredIsUnknownAtTheTimeOut) {
    DnsTestServer server;
    ASSERT_TRUE(server.Running());
    CaresMailDomainChecker checker({.dnsServer = server.Address(), .timeoutMs = 1500});
    // The same silence with four times the time-out, asked at the same moment: the time-out
    // each checker was given is what ends its look-up.
    CaresMailDomainChecker patient({.dnsServer = server.Address(), .timeoutMs = 6000});
    Answers answers;
    QElapsedTimer clock;
    clock.start();
    patient.Check("also-silent.test", answers.For("patient"));
    checker.Check("silent.test", answers.For("silent"));
    ASSERT_TRUE(RunUntil([&] { return answers.Of("silent").has_value(); }));
    EXPECT_EQ(Name(answers.Of("silent")), "unknown");
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_EQ(answers.Order().front(), "silent") << "the longer time-out ended first";
    // The first try and its one retry.
    EXPECT_EQ(Count(server.Queries(), "silent.test MX"), 2u);
}

TEST(CaresMailDomainChecker, SpellingsOfOneDomainShareOneLookupAskedOnce) {
    DnsTestServer server(300);  // slow enough that every ask comes while the look-up runs
    ASSERT_TRUE(server.Running());
    CaresMailDomainChecker checker({.dnsServer = server.Address()});
    Answers answers;
    const std::vector<std::string> spellings{"mx.test", "MX.TEST", "mx.test.", "Mx.Test."};
    bool insideCheck = false;
    bool calledInsideCheck = false;
    for (int round = 0; round < 10; ++round) {
        for (const std::string& spelling : spellings) {
            const std::string key = spelling + "#" + std::to_string(round);
            insideCheck = true;
            checker.Check(spelling, [&, done = answers.For(key)](MailDomainStatus status) {
                calledInsideCheck = calledInsideCheck || insideCheck;
                done(status);
            });
            insideCheck = false;
        }
        checker.Check("A-Only.test", answers.For("a-only#" + std::to_string(round)));
    }
    ASSERT_TRUE(RunUntil([&] { return answers.AllIn(); }));
    EXPECT_EQ(answers.Calls(), 50u);
    EXPECT_FALSE(calledInsideCheck);
    for (int round = 0; round < 10; ++round) {
        EXPECT_EQ(Name(answers.Of("MX.TEST#" + std::to_string(round))), "mx");
        EXPECT_EQ(Name(answers.Of("a-only#" + std::to_string(round))), "implicit");
    }

    // Asked again once known: answered from what the checker knows, still through the loop.
    insideCheck = true;
    checker.Check("mX.tEsT", [&, done = answers.For("again")](MailDomainStatus status) {
        calledInsideCheck = calledInsideCheck || insideCheck;
        done(status);
    });
    insideCheck = false;
    ASSERT_TRUE(RunUntil([&] { return answers.AllIn(); }));
    EXPECT_FALSE(calledInsideCheck);
    EXPECT_EQ(Name(answers.Of("again")), "mx");

    const std::vector<std::string> queries = server.Queries();
    EXPECT_EQ(queries.size(), 4u);
    EXPECT_EQ(Count(queries, "mx.test MX"), 1u);
    EXPECT_EQ(Count(queries, "a-only.test MX"), 1u);
    EXPECT_EQ(Count(queries, "a-only.test A"), 1u);
    EXPECT_EQ(Count(queries, "a-only.test AAAA"), 1u);
}

TEST(CaresMailDomainChecker, LooksUpAHundredDomainsAtOnce) {
    // The server answers nothing until a hundred names have been asked: a checker that asks
    // fewer at once runs out of time on those it asked.
    DnsTestServer server(0, DnsTestServer::Tcp::Refuse, 100);
    ASSERT_TRUE(server.Running());
    CaresMailDomainChecker checker({.dnsServer = server.Address()});
    Answers answers;
    for (int i = 0; i < 100; ++i) {
        const std::string domain = "d" + std::to_string(i) + ".bulk.test";
        checker.Check(domain, answers.For(domain));
    }
    ASSERT_TRUE(RunUntil([&] { return answers.AllIn(); }));
    for (int i = 0; i < 100; ++i) {
        const std::string domain = "d" + std::to_string(i) + ".bulk.test";
        EXPECT_EQ(Name(answers.Of(domain)), "mx") << domain;
    }
}

TEST(CaresMailDomainChecker, DomainsBeyondTheParallelLookupsWaitTheirTurn) {
    // The server answers nothing until a third name has been asked. Two at once, the first two
    // wait for answers that do not come, until one runs out of time; then a third is asked,
    // which lets every answer go. (The other of the first two may hear its answer then, before
    // its own time-out.)
    DnsTestServer server(0, DnsTestServer::Tcp::Refuse, 3);
    ASSERT_TRUE(server.Running());
    CaresMailDomainChecker checker(
        {.dnsServer = server.Address(), .timeoutMs = 1000, .parallelLookups = 2});
    Answers answers;
    for (const char* domain : {"mx.test", "null-mx.test", "nowhere.test", "two-mx.test"})
        checker.Check(domain, answers.For(domain));
    ASSERT_TRUE(RunUntil([&] { return answers.AllIn(); }));
    const std::string first = answers.Order().front();
    EXPECT_TRUE(first == "mx.test" || first == "null-mx.test") << first;
    EXPECT_EQ(Name(answers.Of(first)), "unknown") << first;
    EXPECT_EQ(Name(answers.Of("nowhere.test")), "no-domain");
    EXPECT_EQ(Name(answers.Of("two-mx.test")), "mx");
    // In the order they were asked for.
    const std::vector<std::string> queries = server.Queries();
    ASSERT_GE(queries.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(queries.begin(), queries.begin() + 2),
              (std::vector<std::string>{"mx.test MX", "null-mx.test MX"}));
}

TEST(CaresMailDomainChecker, ACheckerThatGoesCallsNoOneBack) {
    DnsTestServer server(300);
    ASSERT_TRUE(server.Running());
    Answers answers;
    auto checker =
        std::make_unique<CaresMailDomainChecker>(MailDomainCheckSettings{server.Address()});
    checker->Check("mx.test", answers.For("asked"));
    ASSERT_TRUE(RunUntil([&] { return !server.Queries().empty(); }));
    ASSERT_EQ(server.Queries(), std::vector<std::string>{"mx.test MX"});
    checker->Check("dots..test", answers.For("posted"));  // its answer waits in the event queue
    checker.reset();
    RunFor(600);
    EXPECT_EQ(answers.Calls(), 0u);
}

TEST(CaresMailDomainChecker, ATruncatedAnswerIsAskedAgainOverTcp) {
    DnsTestServer server(0, DnsTestServer::Tcp::Serve);
    ASSERT_TRUE(server.Running());
    CaresMailDomainChecker checker({.dnsServer = server.Address()});
    Answers answers;
    checker.Check("big-mx.test", answers.For("big-mx.test"));
    ASSERT_TRUE(RunUntil([&] { return answers.AllIn(); }));
    EXPECT_EQ(Name(answers.Of("big-mx.test")), "mx");
}

// A truncated answer whose TCP retry fails costs that domain its verdict and no other: the
// domains asked at the same time over UDP keep theirs.
TEST(CaresMailDomainChecker, AFailedTcpRetryCostsOnlyItsOwnDomain) {
    for (const auto tcp : {DnsTestServer::Tcp::Refuse, DnsTestServer::Tcp::Close}) {
        // The bulk answers wait while the truncated one comes at once and fails over TCP.
        DnsTestServer server(300, tcp);
        ASSERT_TRUE(server.Running());
        CaresMailDomainChecker checker({.dnsServer = server.Address(), .timeoutMs = 3000});
        Answers answers;
        std::vector<std::string> good;
        for (int i = 0; i < 60; ++i) {
            good.push_back("d" + std::to_string(i) + ".bulk.test");
            checker.Check(good.back(), answers.For(good.back()));
            if (i % 20 == 0) {
                const std::string truncated = "t" + std::to_string(i) + ".truncated.test";
                checker.Check(truncated, answers.For(truncated));
            }
        }
        checker.Check("nowhere.test", answers.For("nowhere.test"));
        ASSERT_TRUE(RunUntil([&] { return answers.AllIn(); }));
        const auto mode = static_cast<int>(tcp);
        for (const std::string& domain : good)
            EXPECT_EQ(Name(answers.Of(domain)), "mx") << domain << " tcp mode " << mode;
        EXPECT_EQ(Name(answers.Of("nowhere.test")), "no-domain") << "tcp mode " << mode;
        for (const char* truncated :
             {"t0.truncated.test", "t20.truncated.test", "t40.truncated.test"})
            EXPECT_EQ(Name(answers.Of(truncated)), "unknown") << truncated << " tcp mode " << mode;
    }
}

TEST(CaresMailDomainChecker, AServerThatCannotBeUsedMakesEveryDomainUnknown) {
    CaresMailDomainChecker checker({.dnsServer = "not an address"});
    EXPECT_NE(checker.SetupFailure().find("not an address"), std::string::npos)
        << checker.SetupFailure();
    Answers answers;
    checker.Check("mx.test", answers.For("mx.test"));
    ASSERT_TRUE(RunUntil([&] { return answers.AllIn(); }));
    EXPECT_EQ(Name(answers.Of("mx.test")), "unknown");
}

}  // namespace
}  // namespace tolvane
