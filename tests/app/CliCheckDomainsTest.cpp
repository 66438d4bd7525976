// tolvane-cli check-domains against dns_server.py (tests/net) on 127.0.0.1: the statuses in
// the order of the lines, lines that hold no address, stdin as a stream, refused command lines.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/CliRunner.h"
#include "app/FolderServer.h"
#include "storage/TempFolder.h"

namespace {

using tolvane::testing::CliRun;
using tolvane::testing::RunCli;
using tolvane::testing::ScriptServer;
using tolvane::testing::TempFolder;
using tolvane::testing::WriteTestFile;
using Clock = std::chrono::steady_clock;

// The DNS server of the net tests; every answer waits delayMs. With a log path, the server
// appends "NAME TYPE" to that file for every query it receives.
class DnsServer : public ScriptServer {
  public:
    explicit DnsServer(int delayMs = 0, const std::string& logPath = "")
        : ScriptServer("../net/dns_server.py", Arguments(delayMs, logPath)) {}
    std::string Option() const { return "--dns-server 127.0.0.1:" + std::to_string(Port()); }

  private:
    static std::vector<std::string> Arguments(int delayMs, const std::string& logPath) {
        std::vector<std::string> arguments{"--delay-ms", std::to_string(delayMs)};
        if (!logPath.empty()) arguments.insert(arguments.end(), {"--log", logPath});
        return arguments;
    }
};

TEST(CliCheckDomains, PrintsEachLineWithItsStatusInTheOrderOfTheLines) {
    DnsServer server;
    ASSERT_GT(server.Port(), 0);
    TempFolder folder;
    const std::string longUser(1500, 'a');
    // slow-mx.test is answered last, after every line below it.
    WriteTestFile(folder.Path() / "addresses.txt",
                  "slow@slow-mx.test\n"
                  "\n"
                  "  Jane.Doe@Null-MX.Test  \r\n"
                  "x@a-only.test\n"
                  "y@aaaa-only.test\n"
                  "q@alias.test\n"
                  "n@txt-only.test\n"
                  "gone@nowhere.test\n"
                  "s@servfail.test\n"
                  " \t \n"
                  "Mary <mary@mx.test>\n"
                  "mary@mx.test.\n"
                  "tab\tinside@mx.test\n" +
                      longUser + "@mx.test\n" + "again@MX.test");
    const CliRun run = RunCli("check-domains " + server.Option() + " '" +
                              (folder.Path() / "addresses.txt").string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "slow@slow-mx.test\tmx\n"
              "Jane.Doe@Null-MX.Test\tnull-mx\n"
              "x@a-only.test\timplicit\n"
              "y@aaaa-only.test\timplicit\n"
              "q@alias.test\tmx\n"
              "n@txt-only.test\tno-mail\n"
              "gone@nowhere.test\tno-domain\n"
              "s@servfail.test\tunknown\n"
              "Mary <mary@mx.test>\tnot-an-address\n"
              "mary@mx.test.\tnot-an-address\n"
              "tab?inside@mx.test\tnot-an-address\n" +
                  std::string(200, 'a') + "... (1508 bytes)\tnot-an-address\n" +
                  "again@MX.test\tmx\n");
}

// Each line gets the status of its own address, also when the same address (or one of the same
// domain) stands on several lines and the slow domain's lines come between them.
TEST(CliCheckDomains, AnAddressOnSeveralLinesGetsItsStatusOnEach) {
    DnsServer server;
    ASSERT_GT(server.Port(), 0);
    TempFolder folder;
    WriteTestFile(folder.Path() / "addresses.txt",
                  "a@mx.test\n"
                  "slow@slow-mx.test\n"
                  "a@mx.test\n"
                  "gone@nowhere.test\n"
                  "slow@slow-mx.test\n"
                  "A@MX.test\n"
                  "gone@nowhere.test\n");
    const CliRun run = RunCli("check-domains " + server.Option() + " '" +
                              (folder.Path() / "addresses.txt").string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "a@mx.test\tmx\n"
              "slow@slow-mx.test\tmx\n"
              "a@mx.test\tmx\n"
              "gone@nowhere.test\tno-domain\n"
              "slow@slow-mx.test\tmx\n"
              "A@MX.test\tmx\n"
              "gone@nowhere.test\tno-domain\n");
}

// tolvane-cli check-domains with its stdin and stdout on pipes the test holds.
class StreamingCli {
  public:
    explicit StreamingCli(const std::string& dnsServer) {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1]})
                ::close(fd);
            ::execl(TOLVANE_CLI_PATH, TOLVANE_CLI_PATH, "check-domains", "--dns-server",
                    dnsServer.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~StreamingCli() {
        CloseInput();
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    StreamingCli(const StreamingCli&) = delete;
    StreamingCli& operator=(const StreamingCli&) = delete;

    bool Started() const { return pid_ > 0 && in_ >= 0; }
    pid_t Pid() const { return pid_; }
    void Write(const std::string& text) {
        ASSERT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseInput() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }
    // Reads stdout until it holds the text or the time is up; all read so far.
    std::string ReadUntil(const std::string& text, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (output_.find(text) == std::string::npos && Clock::now() < deadline) {
            pollfd poll{out_, POLLIN, 0};
            if (::poll(&poll, 1, 50) <= 0) continue;
            char chunk[4096];
            const ssize_t got = ::read(out_, chunk, sizeof chunk);
            if (got <= 0) break;
            output_.append(chunk, static_cast<std::size_t>(got));
        }
        return output_;
    }
    // The exit code, or -1 when the program has not ended in time.
    int WaitForExit(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string output_;
};

TEST(CliCheckDomains, AnswersEachLineOfStdinWhileMoreMayCome) {
    DnsServer server;
    ASSERT_GT(server.Port(), 0);
    StreamingCli cli("127.0.0.1:" + std::to_string(server.Port()));
    ASSERT_TRUE(cli.Started());
    cli.Write("jane@mx.test\n");
    EXPECT_EQ(cli.ReadUntil("\n", std::chrono::seconds(30)), "jane@mx.test\tmx\n");
    cli.Write("bob@nowhere.test\nno address\n");
    EXPECT_EQ(cli.ReadUntil("no address\t", std::chrono::seconds(30)),
              "jane@mx.test\tmx\nbob@nowhere.test\tno-domain\nno address\tnot-an-address\n");
    cli.CloseInput();
    EXPECT_EQ(cli.WaitForExit(std::chrono::seconds(30)), 0);
}

TEST(CliCheckDomains, SigtermEndsItWhileALookUpAndStdinWait) {
    TempFolder folder;
    const std::filesystem::path queries = folder.Path() / "queries.log";
    DnsServer server(0, queries.string());
    ASSERT_GT(server.Port(), 0);
    StreamingCli cli("127.0.0.1:" + std::to_string(server.Port()));
    ASSERT_TRUE(cli.Started());
    cli.Write("first@mx.test\nz@silent.test\n");
    EXPECT_EQ(cli.ReadUntil("\n", std::chrono::seconds(30)), "first@mx.test\tmx\n");
    // The server never answers silent.test; once it has been asked, the look-up waits.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (tolvane::testing::ReadTestFile(queries).find("silent.test MX\n") == std::string::npos &&
           Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(tolvane::testing::ReadTestFile(queries).find("silent.test MX\n"), std::string::npos);
    ::kill(cli.Pid(), SIGTERM);
    // Stdin stays open, so only the signal ends the program; had it waited for the look-up's
    // time-out first, the line would have been printed as unknown.
    EXPECT_EQ(cli.WaitForExit(std::chrono::seconds(30)), 143);
    EXPECT_EQ(cli.ReadUntil("\tunknown", std::chrono::seconds(5)), "first@mx.test\tmx\n");
}

// A million lines through a pipe while the first answers take a second: the program reads a
// window of lines ahead, not the whole input.
TEST(CliCheckDomains, AMillionLinesOfStdinTakeBoundedMemory) {
    DnsServer server(1000);
    ASSERT_GT(server.Port(), 0);
    TempFolder folder;
    const std::filesystem::path output = folder.Path() / "statuses.txt";
    FILE* input = ::popen(("exec '" TOLVANE_CLI_PATH "' check-domains " + server.Option() + " > '" +
                           output.string() + "'")
                              .c_str(),
                          "w");
    ASSERT_NE(input, nullptr);
    const char* const domains[] = {"mx.test", "null-mx.test", "a-only.test", "nowhere.test"};
    for (int i = 0; i < 1'000'000; ++i)
        std::fprintf(input, "user%d@%s\n", i, domains[i % 4]);
    const int status = ::pclose(input);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
#if !defined(__SANITIZE_ADDRESS__)
    // The largest peak of the children waited for so far: the program's (the server still
    // runs). The input is 23 MB; the program alone needs about 18 MB.
    rusage children{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &children), 0);
    EXPECT_LT(children.ru_maxrss, 40'000) << "peak RSS in KiB";
#endif

    // Every line, in order, with its domain's status.
    const std::string statuses = tolvane::testing::ReadTestFile(output);
    const char* const words[] = {"mx", "null-mx", "implicit", "no-domain"};
    std::size_t at = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        const std::string line =
            "user" + std::to_string(i) + "@" + domains[i % 4] + "\t" + words[i % 4] + "\n";
        ASSERT_EQ(statuses.compare(at, line.size(), line), 0)
            << "line " << i + 1 << ": " << statuses.substr(at, line.size());
        at += line.size();
    }
    EXPECT_EQ(at, statuses.size());
}

struct RefusalCase {
    std::string arguments;
    std::string message;  // the whole output: one line on stderr
};

TEST(CliCheckDomains, RefusesABadCommandLineOrAnUnreadableFile) {
    TempFolder folder;
    ASSERT_TRUE(tolvane::testing::MakeFifo(folder.Path() / "fifo"));
    const std::string fifo = (folder.Path() / "fifo").string();
    const RefusalCase cases[] = {
        {"check-domains --dns-server example.org:53",
         "tolvane-cli: option --dns-server takes HOST:PORT, an IPv4 address or an IPv6 address "
         "in brackets and a port, not 'example.org:53'; try 'tolvane-cli check-domains --help'\n"},
        {"check-domains --bogus",
         "tolvane-cli: unknown option '--bogus'; try 'tolvane-cli check-domains --help'\n"},
        {"check-domains a.txt b.txt",
         "tolvane-cli: check-domains takes at most one FILE; try 'tolvane-cli check-domains "
         "--help'\n"},
        {"check-domains nothing-here.txt",
         "tolvane-cli: cannot read 'nothing-here.txt': no such file\n"},
        {"check-domains '" + fifo + "'",
         "tolvane-cli: cannot read '" + fifo + "': not a regular file\n"},
    };
    for (const RefusalCase& row : cases) {
        const CliRun run = RunCli(row.arguments);
        EXPECT_EQ(run.exitCode, 2) << row.arguments;
        EXPECT_EQ(run.out, row.message) << row.arguments;
    }
}

TEST(CliCheckDomains, HelpNamesTheCommandAndItsOption) {
    const CliRun run = RunCli("--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("tolvane-cli check-domains [--dns-server HOST:PORT] [FILE]\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("\nOptions of check-domains:\n  --dns-server HOST:PORT "),
              std::string::npos);
}

// A search with --check-domains: each row carries its domain's status in every format that
// has a place for it, the rows in the order they were found, the slow domain's first.
TEST(CliCheckDomains, ASearchGivesEachRowItsDomainsStatus) {
    DnsServer server;
    ASSERT_GT(server.Port(), 0);
    TempFolder folder;
    const std::string file = (folder.Path() / "contacts.txt").string();
    WriteTestFile(
        file, "first@slow-mx.example.org, then b@null-mx.example.org and c@nowhere.example.org");
    struct Case {
        std::string format;
        std::string out;
    };
    const Case cases[] = {
        {"rows", "first@slow-mx.example.org\t\t" + file + "\t\tmx\n" + "b@null-mx.example.org\t\t" +
                     file + "\t\tnull-mx\n" + "c@nowhere.example.org\t\t" + file +
                     "\t\tno-domain\n"},
        {"csv", "first@slow-mx.example.org,," + file + ",,mx\r\n" + "b@null-mx.example.org,," +
                    file + ",,null-mx\r\n" + "c@nowhere.example.org,," + file + ",,no-domain\r\n"},
        {"lines", "first@slow-mx.example.org\nb@null-mx.example.org\nc@nowhere.example.org\n"},
        {"jsonl", "{\"email\":\"first@slow-mx.example.org\",\"title\":\"\",\"location\":\"" + file +
                      "\",\"caption\":\"\",\"domain\":\"mx\"}\n"
                      "{\"email\":\"b@null-mx.example.org\",\"title\":\"\",\"location\":\"" +
                      file +
                      "\",\"caption\":\"\",\"domain\":\"null-mx\"}\n"
                      "{\"email\":\"c@nowhere.example.org\",\"title\":\"\",\"location\":\"" +
                      file + "\",\"caption\":\"\",\"domain\":\"no-domain\"}\n"},
    };
    for (const Case& row : cases) {
        const CliRun run = RunCli("files --check-domains " + server.Option() + " --format " +
                                  row.format + " '" + file + "'");
        EXPECT_EQ(run.exitCode, 0) << row.format;
        EXPECT_EQ(run.out, row.out) << row.format;
    }
    const CliRun off = RunCli("files --format rows '" + file + "'");
    EXPECT_EQ(off.out, "first@slow-mx.example.org\t\t" + file + "\t\n" +
                           "b@null-mx.example.org\t\t" + file + "\t\n" +
                           "c@nowhere.example.org\t\t" + file + "\t\n")
        << "without the option the rows keep four columns";
}

}  // namespace
