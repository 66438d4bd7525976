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

namespace {

constexpr int kBombs = 30;

// serve_bombs.py on 127.0.0.1 while the object lives: a page linking kBombs gzip bombs of
// 1 GiB each, bomb K naming bomb-K@bombs.example.com near its start.
class BombServer {
  public:
    BombServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            const std::string script =
                std::string(TOLVANE_SOURCE_DIR) + "/tests/app/serve_bombs.py";
            const std::string count = std::to_string(kBombs);
            ::execlp("python3", "python3", script.c_str(), count.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        FILE* out = ::fdopen(fds[0], "r");
        char line[32] = {};
        if (out != nullptr && std::fgets(line, sizeof line, out) != nullptr)
            port_ = std::atoi(line);
        if (out != nullptr) std::fclose(out);
    }
    ~BombServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    BombServer(const BombServer&) = delete;
    BombServer& operator=(const BombServer&) = delete;
    int Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

struct ShellRun {
    int exitCode = -1;
    std::string out;  // stdout and stderr together
};

ShellRun RunShell(const std::string& command) {
    ShellRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        run.out.append(chunk.data(), got);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Thirty bombs fetched by thirty downloads at once: each page's start is still read and its
// address reported, and the whole run fits in an address space of about 1 GB, which it did not
// while every download could hold 32 MiB and copies of it.
TEST(CliMemory, GzipBombsAtThirtyThreadsStayWithinBoundedMemoryAndTheirAddressesAreReported) {
    BombServer server;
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
    const ShellRun run =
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
