// The mail domain check against a slow resolver: dns_server.py (tests/net) on 127.0.0.1
// answers every query 50 ms late, on a timer per query, so it answers many at once.
// DomainCheck/Distinct checks 2,000 distinct domains (each has an MX, so one query each) with
// a fresh checker per iteration; the goal is under 4 s. DomainCheck/OneAtATime checks 40 with
// one look-up at a time, which is what asking one after another costs per domain (2,000 of
// them would take over 100 s). Exits with status 2 when an iteration of 2,000 took 4 s or more.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "net/CaresMailDomainChecker.h"

namespace {

using namespace tolvane;

constexpr int kDistinctDomains = 2000;
constexpr int kOneAtATimeDomains = 40;
constexpr int kAnswerDelayMs = 50;
constexpr double kGoalSeconds = 4.0;

std::string dnsServer;         // "127.0.0.1:PORT" of the running server
double slowestDistinct = 0.0;  // seconds, of the DomainCheck/Distinct iterations

// Checks count domains, new ones every call, and runs the event loop until all are answered;
// the seconds it took, or a negative number when some were not mail domains.
double CheckDomains(int count, std::size_t parallelLookups) {
    static int round = 0;
    ++round;
    CaresMailDomainChecker checker({.dnsServer = dnsServer, .parallelLookups = parallelLookups});
    QEventLoop loop;
    int answered = 0;
    bool allMx = true;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const std::string domain =
            "r" + std::to_string(round) + "-d" + std::to_string(i) + ".bulk.test";
        checker.Check(domain, [&](MailDomainStatus status) {
            allMx = allMx && status == MailDomainStatus::Mx;
            if (++answered == count) loop.quit();
        });
    }
    QTimer::singleShot(std::chrono::minutes(5), &loop, &QEventLoop::quit);
    loop.exec();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return answered == count && allMx ? took.count() : -1.0;
}

void BM_Distinct(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds =
            CheckDomains(kDistinctDomains, MailDomainCheckSettings{}.parallelLookups);
        if (seconds < 0) {
            state.SkipWithError("not every domain was answered with its MX");
            return;
        }
        slowestDistinct = std::max(slowestDistinct, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["domains/s"] = benchmark::Counter(
        static_cast<double>(kDistinctDomains) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

void BM_OneAtATime(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = CheckDomains(kOneAtATimeDomains, 1);
        if (seconds < 0) {
            state.SkipWithError("not every domain was answered with its MX");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["ms/domain"] = seconds * 1000.0 / kOneAtATimeDomains;
        state.counters["2000 domains (s)"] = seconds * kDistinctDomains / kOneAtATimeDomains;
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QCoreApplication application(argc, argv);
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(TOLVANE_BENCH_PYTHON3),
                 {QStringLiteral(TOLVANE_BENCH_DNS_SERVER), QStringLiteral("--delay-ms"),
                  QString::number(kAnswerDelayMs)});
    if (!server.waitForStarted(5000) || !server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "dns_server.py did not start\n");
        return 1;
    }
    dnsServer = "127.0.0.1:" + std::to_string(server.readLine().trimmed().toInt());

    benchmark::RegisterBenchmark("DomainCheck/Distinct", BM_Distinct)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("DomainCheck/OneAtATime", BM_OneAtATime)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server.terminate();
    server.waitForFinished(2000);

    std::printf("Slowest check of %d distinct domains: %.2f s (goal: under %.0f s)\n",
                kDistinctDomains, slowestDistinct, kGoalSeconds);
    return slowestDistinct < kGoalSeconds ? 0 : 2;
}
