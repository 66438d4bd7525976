// tolvane-cli robots: rules from a file, and rules fetched from serve_robots.py on 127.0.0.1 as
// each kind of answer (rules, missing, unavailable, redirects, no server) makes them.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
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

// A loopback port that nothing listens on: bound, then closed again.
int ClosedPort() {
    // The value-initialised address leaves sin_port at 0, so bind lets the kernel pick a free
    // loopback port and getsockname reads it back. Closing the socket leaves that port with no
    // listener. If socket, bind or getsockname fails, the result stays 0, which the caller's
    // ASSERT_GT turns into a failure.
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socketFd);
    return port;
}

// Whether a line of the output is an answer.
bool HasAnswerLine(const std::string& out) {
    // The leading newline lets the first line match the same pattern as the others: an output of
    // exactly "allowed\n" becomes "\nallowed\n". A line counts only when it is the whole word
    // followed by a newline.
    const std::string lines = "\n" + out;
    return lines.find("\nallowed\n") != std::string::npos ||
           lines.find("\ndisallowed\n") != std::string::npos;
}

TEST(CliRobots, AnswersFromTheRulesOfTheFile) {
    TempFolder folder;
    const std::string file = (folder.Path() / "robots.txt").string();
    WriteTestFile(file,
                  "User-agent: *\r\n"
                  "Disallow: /private\r\n"
                  "Disallow: /*?print\r\n"
                  "\r\n"
                  "User-agent: tolvane\r\n"
                  "Disallow: /mine\r\n"
                  "Allow: /private/open\r\n");
    struct Row {
        const char* agent;
        const char* url;
        const char* answer;
    };
    const Row rows[] = {
        {"Other", "http://h/private/x", "disallowed\n"},
        {"Other", "http://h/public", "allowed\n"},
        {"Other", "http://h:8080/a?print=1#top", "disallowed\n"},
        {"Other", "http://h/a#?print", "allowed\n"},
        {"Tolvane/1.12", "http://h/private/x", "allowed\n"},
        {"Tolvane", "https://h/mine/x", "disallowed\n"},
        {"Other", "http://h/robots.txt", "allowed\n"},
    };
    for (const Row& row : rows) {
        // Each value is single-quoted because the URLs hold ? and # characters that the shell
        // would otherwise act on.
        const CliRun run = RunCli(std::string("robots --agent '") + row.agent + "' --url '" +
                                  row.url + "' --file '" + file + "'");
        EXPECT_EQ(run.exitCode, 0) << row.url;
        EXPECT_EQ(run.out, row.answer) << row.agent << " " << row.url;
    }
}

TEST(CliRobots, RefusesAFileItCannotReadAndABadCommandLine) {
    TempFolder folder;
    const std::string fifo = (folder.Path() / "robots.fifo").string();
    // A FIFO exists but is not a regular file, so it gets a different refusal from the missing
    // none.txt.
    ASSERT_TRUE(tolvane::testing::MakeFifo(fifo));
    struct Row {
        std::string arguments;
        std::string message;
    };
    const Row rows[] = {
        {"robots --agent T --url http://h/ --file '" + (folder.Path() / "none.txt").string() + "'",
         "no such file"},
        {"robots --agent T --url http://h/ --file '" + fifo + "'", "not a regular file"},
        {"robots --agent T --url ftp://h/", "option --url takes an http:// or https:// address"},
        {"robots --url http://h/", "robots needs --agent NAME"},
    };
    for (const Row& row : rows) {
        const CliRun run = RunCli(row.arguments);
        EXPECT_EQ(run.exitCode, 2) << row.arguments;
        EXPECT_NE(run.out.find(row.message), std::string::npos) << run.out;
        // A refused run prints no answer at all, not even a default one.
        EXPECT_FALSE(HasAnswerLine(run.out)) << run.out;
    }
}

TEST(CliRobots, FetchesTheSitesRobotsTxtAndReadsEachKindOfAnswer) {
    struct Row {
        const char* mode;  // of serve_robots.py; empty for a port nothing listens on
        const char* agent;
        const char* path;
        const char* answer;
        const char* why;  // on stderr before the answer; empty when nothing is said
    };
    // Up to five redirects are still followed to the rules, while six give up with allowed and a
    // note. Missing and forbidden rules allow everything without a word. 503, 429 and no server at
    // all disallow, with a reason.
    const Row rows[] = {
        {"ok", "Tolvane", "/private/x", "disallowed", ""},
        {"ok", "Tolvane", "/public", "allowed", ""},
        {"ok", "blocked", "/public", "disallowed", ""},
        {"large", "Tolvane", "/private/x", "disallowed", ""},
        {"redirect-1", "Tolvane", "/private/x", "disallowed", ""},
        {"redirect-5", "Tolvane", "/private/x", "disallowed", ""},
        {"redirect-6", "Tolvane", "/private/x", "allowed", "redirects"},
        {"missing", "Tolvane", "/private/x", "allowed", ""},
        {"forbidden", "Tolvane", "/private/x", "allowed", ""},
        {"unavailable", "Tolvane", "/public", "disallowed", "answered 503"},
        {"busy", "Tolvane", "/public", "disallowed", "answered 429"},
        {"", "Tolvane", "/public", "disallowed", "everything is disallowed"},
    };
    for (const Row& row : rows) {
        const std::string name = std::string(row.mode) + " " + row.agent + " " + row.path;
        int port = 0;
        // The server is declared inside the loop, so each row gets a fresh one that goes away when
        // the row ends.
        std::optional<ScriptServer> server;
        if (*row.mode != '\0') {
            server.emplace("serve_robots.py", std::vector<std::string>{row.mode});
            port = server->Port();
        } else {
            port = ClosedPort();
        }
        ASSERT_GT(port, 0) << name;
        const CliRun run = RunCli(std::string("robots --agent ") + row.agent +
                                  " --url http://127.0.0.1:" + std::to_string(port) + row.path);
        EXPECT_EQ(run.exitCode, 0) << name;
        const std::string answer = std::string(row.answer) + "\n";
        if (*row.why == '\0') {
            EXPECT_EQ(run.out, answer) << name;
            continue;
        }
        // With a reason, the output must be longer than the answer, which also keeps the substr
        // start below from wrapping. For "allowed\n" (8 bytes), the check starts 9 bytes from the
        // end to include the newline before it. This proves the answer is a line of its own and
        // the last one.
        ASSERT_GT(run.out.size(), answer.size()) << name;
        EXPECT_EQ(run.out.substr(run.out.size() - answer.size() - 1), "\n" + answer) << name;
        EXPECT_NE(run.out.find(row.why), std::string::npos) << name << ": " << run.out;
        // There are two newlines in all: one line for the reason and one for the answer.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << name << ": " << run.out;
    }
}

}  // namespace
