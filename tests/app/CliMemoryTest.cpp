#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/CliRunner.h"
#include "app/FolderServer.h"

namespace {

constexpr int kBombs = 30;

using tolvane::testing::CliRun;
using tolvane::testing::RunShell;
using tolvane::testing::ScriptServer;

std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Thirty bombs fetched by thirty downloads at once: each page's start is still read and its
// address reported, and the whole run fits in an address space of about 1 GB, which it did not
// while every download could hold 32 MiB and copies of it.
TEST(CliMemory, GzipBombsAtThirtyThreadsStayWithinBoundedMemoryAndTheirAddressesAreReported) {
    // A page linking kBombs gzip bombs of 1 GiB each, bomb K naming bomb-K@bombs.example.com
    // near its start.
    ScriptServer server("serve_bombs.py", {std::to_string(kBombs)});
    ASSERT_GT(server.Port(), 0);
    std::vector<std::string> expected;
    for (int k = 1; k <= kBombs; ++k)
        expected.push_back("bomb-" + std::to_string(k) + "@bombs.example.com");
    std::sort(expected.begin(), expected.end());

#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves far more address space than any limit would leave it.
    const std::string limit;
#else
    const std::string limit = "ulimit -v 1000000; ";
#endif
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    const CliRun run =
        RunShell(limit + "exec '" TOLVANE_CLI_PATH "' site --threads 30 --format lines " + root);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(SortedLines(run.out), expected) << run.out;

#if !defined(__SANITIZE_ADDRESS__)
    // The largest peak of the children waited for: the crawl's, as the server still runs.
    rusage children{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &children), 0);
    EXPECT_LT(children.ru_maxrss, 400'000'000 / 1024) << "peak RSS in KiB";
#endif
}

}  // namespace
