/*
 * Runs tolvane-cli against a local FolderServer, sometimes through a local SocksServer, and checks
 * what each server logs, what the CLI prints and what the --state file holds. Each test starts its
 * own servers on free ports, and log paths go in temporary folders. The tests cover three things:
 * a socks5h proxy is sent the host name, proxy and site passwords are kept out of the state file,
 * and a proxy with an unknown scheme is refused at option parsing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CliRunner.h"
#include "app/FolderServer.h"
#include "storage/TempFolder.h"

namespace {

// Replaces every occurrence, searching again after the inserted text so a `to` that contains
// `from` is not rescanned; Replace("PORT x PORT", "PORT", "8080") gives "8080 x 8080".
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

using tolvane::testing::CliRun;
using tolvane::testing::FolderServer;
using tolvane::testing::ReadTestFile;
using tolvane::testing::RunCli;
using tolvane::testing::RunCliApart;
using tolvane::testing::SocksServer;
using tolvane::testing::SplitCliRun;
using tolvane::testing::TempFolder;

TEST(CliProxy, SiteIsCrawledThroughASocks5hProxyThatGetsTheHostName) {
    TempFolder folder;
    const std::string socksLog = (folder.Path() / "socks.log").string();
    const std::string serverLog = (folder.Path() / "server.log").string();
    // The server writes each requested path to serverLog, one per line.
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site", serverLog);
    SocksServer socks(socksLog);
    ASSERT_GT(server.Port(), 0);
    ASSERT_GT(socks.Port(), 0);
    const std::string port = std::to_string(server.Port());
    // With --depth 0 only the start page is fetched, so the server log holds just "/".
    const CliRun run = RunCli("site --depth 0 --format lines --proxy socks5h://127.0.0.1:" +
                              std::to_string(socks.Port()) + " http://localhost:" + port + "/");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "Boss@Fixture.org\ninfo@fixture.org\n");
    // The proxy resolved the name, and the page came through its tunnel.
    EXPECT_EQ(ReadTestFile(socksLog), "1 socks5 domain localhost " + port + "\n");
    EXPECT_EQ(ReadTestFile(serverLog), "/\n");
}

// A password in the proxy address or the starting address serves the run only: the state file
// keeps the proxy's host and user name and the addresses without their passwords.
TEST(CliProxy, APasswordInAnAddressIsUsedForTheRunButNeverWrittenToTheState) {
    struct Row {
        const char* what;
        std::string proxyLogin;  // before the proxy's "@"; empty for a direct crawl
        std::string startLogin;  // before the site's "@"
        int exitCode;
        std::string out;
        std::string socksLog;  // PORT stands for the site's port
        std::vector<std::string> stateLines;
    };
    // The SocksServer below accepts only bob:s3cret, so the second row is refused and prints
    // nothing. The third row puts the login in the site address, and no proxy is given, so the
    // SOCKS log stays empty.
    const Row rows[] = {
        {"the proxy takes the login",
         "bob:s3cret",
         "",
         0,
         "Boss@Fixture.org\ninfo@fixture.org\n",
         "1 socks5 domain localhost PORT\n",
         {"=Edit12=socks5h://127.0.0.1", "=Edit14=bob", "=http://localhost:PORT/"}},
        {"the proxy refuses another password, so the one given was the one sent",
         "bob:wrong",
         "",
         1,
         "",
         "1 refused a wrong login for bob\n",
         {"=Edit12=socks5h://127.0.0.1", "=Edit14=bob"}},
        {"a starting address with a password is not fetched, nor kept with it",
         "",
         "ann:s3cret",
         1,
         "",
         "",
         {"=Edit12=", "=http://ann@localhost:PORT/"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        const std::string socksLog = (folder.Path() / "socks.log").string();
        FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
        SocksServer socks(socksLog, {"--credentials", "bob:s3cret"});
        ASSERT_GT(server.Port(), 0);
        ASSERT_GT(socks.Port(), 0);
        const std::string port = std::to_string(server.Port());
        const std::string state = (folder.Path() / "crawl.state").string();
        std::string arguments = "site --depth 0 --format lines --state '" + state + "' ";
        if (!row.proxyLogin.empty()) {
            arguments += "--proxy socks5h://" + row.proxyLogin +
                         "@127.0.0.1:" + std::to_string(socks.Port()) + " ";
        }
        arguments += "http://" + (row.startLogin.empty() ? "" : row.startLogin + "@") +
                     "localhost:" + port + "/";
        // stdout and stderr are kept apart so that `out` can be compared exactly while errors go
        // only to the failure message.
        const SplitCliRun run = RunCliApart(arguments, (folder.Path() / "err").string());
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(ReadTestFile(socksLog), Replace(row.socksLog, "PORT", port));
        const std::string written = ReadTestFile(state);
        // Checking the header first means a missing or foreign file fails here, instead of passing
        // the secret checks below because the text is empty.
        ASSERT_TRUE(written.starts_with("tolvane-crawl-state 1\n")) << written;
        for (const char* secret : {"s3cret", "wrong"})
            EXPECT_EQ(written.find(secret), std::string::npos) << secret << " in\n" << written;
        for (const std::string& line : row.stateLines) {
            // Wrapping in newlines makes each expected entry match a whole line only, so
            // "=Edit12=" in the third row cannot match a line that goes on with a proxy address.
            EXPECT_NE(written.find("\n" + Replace(line, "PORT", port) + "\n"), std::string::npos)
                << line << " not in\n"
                << written;
        }
    }
}

TEST(CliProxy, ProxyOfUnknownSchemeIsRefusedBeforeAnythingIsFetched) {
    // Nothing listens on port 1, so exit code 2 and the absence of "Cannot fetch" show the proxy
    // was rejected during option parsing, before any connection was tried.
    const CliRun run = RunCli("site --proxy ftp://127.0.0.1:1 http://127.0.0.1:1/");
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find("option --proxy: the proxy 'ftp://127.0.0.1' starts with the unknown "
                           "scheme 'ftp://'"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Cannot fetch"), std::string::npos) << run.out;
}

}  // namespace
