/*
 * Runs tolvane-cli site and list against local servers and checks their exact stdout, stderr and
 * exit codes. A folder server gives the fixture site and a stalling page, silent and trickling
 * servers let the time-out fire, and a SOCKS server logs what it was asked for. Rows must match
 * byte for byte, and each abandoned starting address must be named with its reason. The exit code
 * tells apart a normal end (0), nothing fetched (1) and a refused command line (2).
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CliRunner.h"
#include "app/FolderServer.h"
#include "storage/TempFolder.h"

namespace {

using tolvane::testing::CliRun;
using tolvane::testing::FolderServer;
using tolvane::testing::ReadTestFile;
using tolvane::testing::RunCli;
using tolvane::testing::RunCliApart;
using tolvane::testing::Silence;
using tolvane::testing::SilentServer;
using tolvane::testing::SocksServer;
using tolvane::testing::SplitCliRun;
using tolvane::testing::TempFolder;
using tolvane::testing::WriteTestFile;

// The search goes on from the end of the inserted text, so a replacement that contains from is not
// replaced again. Here each ROOT becomes the server's root address.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(CliSite, CrawlsTheFixtureSiteAndPrintsTheExactResults) {
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
    ASSERT_GT(server.Port(), 0);
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    // One download at a time, so the rows come in queue order.
    CliRun run = RunCli("site --threads 1 " + root);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // The rows are CSV with CRLF line ends. A field holding a space, comma or quote is quoted,
    // with its inner quotes doubled, and each row ends with an empty fifth field.
    const std::string expected = Replace(
        "Boss@Fixture.org,\"Fixture Home\",ROOT,\"big boss\",\r\n"
        "info@fixture.org,\"Fixture Home\",ROOT,,\r\n"
        "docs@fixture.org,,ROOTdocs/,\"the docs team, \"\"editors\"\"\",\r\n"
        "sales@fixture.org,\"Guide, \"\"part one\"\"\",ROOTdocs/guide.html,,\r\n"
        "support@fixture.org,\"Guide, \"\"part one\"\"\",ROOTdocs/guide.html,,\r\n"
        "faq.team@fixture.org,FAQ,ROOTdocs/faq.html,,\r\n",
        "ROOT", root);
    EXPECT_EQ(run.out, expected);
}

TEST(CliSite, DepthZeroReadsOnlyTheFirstPageAndContentFilterRefusesIt) {
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
    ASSERT_GT(server.Port(), 0);
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    CliRun run = RunCli("site --depth 0 --format lines " + root);
    EXPECT_EQ(run.out, "Boss@Fixture.org\ninfo@fixture.org\n");
    // The phrase is not on the first page, so the filter refuses the page and nothing is printed,
    // yet the run still ends with 0.
    run = RunCli("site --depth 0 --content-phrase 'not on the page' --format lines " + root);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
}

TEST(CliSite, StalledDownloadIsAbortedAfterTheTimeOutAndItsPartialPageCounts) {
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
    ASSERT_GT(server.Port(), 0);
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    TempFolder folder;
    const std::string listPath = (folder.Path() / "urls.txt").string();
    WriteTestFile(listPath, root + "stall.html\n" + root + "docs/faq.html\n");
    const SplitCliRun run =
        RunCliApart("list --timeout 5 " + listPath, (folder.Path() / "err").string());
    EXPECT_EQ(run.exitCode, 0);
    // The page's mailto row comes first, then its text in ascending order; the stalled page's
    // partial body counts once the time-out ends its download.
    EXPECT_EQ(run.out, "info@fixture.org,FAQ," + root + "docs/faq.html,\"Info again\",\r\n" +
                           "faq.team@fixture.org,FAQ," + root + "docs/faq.html,,\r\n" +
                           "stalled@fixture.org,Slow," + root + "stall.html,,\r\n");
    // The starting address the time-out abandoned is named all the same.
    EXPECT_TRUE(run.err.starts_with("tolvane-cli: Cannot fetch " + root +
                                    "stall.html: Operation timed out after "))
        << run.err;
    // Only the stalled address is reported; the FAQ page gives no message.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// Every starting address that the time-out abandons is named on stderr with the reason, whether
// its server never answers or answers too slowly, directly or through a SOCKS proxy.
TEST(CliSite, EachStartingAddressAbandonedByTheTimeOutIsNamedWithTheReason) {
    SilentServer silent(Silence::Silent);
    SilentServer trickle(Silence::Trickle);
    TempFolder folder;
    SocksServer socks((folder.Path() / "socks.log").string());
    ASSERT_GT(silent.Port(), 0);
    ASSERT_GT(trickle.Port(), 0);
    ASSERT_GT(socks.Port(), 0);
    const std::string silentRoot = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/";
    const std::string trickleRoot = "http://127.0.0.1:" + std::to_string(trickle.Port()) + "/";
    const std::string proxiedRoot = "http://localhost:" + std::to_string(silent.Port()) + "/";
    // Odd numbers go to the silent server and even ones to the trickling one. For example, 1
    // becomes silentRoot + "1" and 2 becomes trickleRoot + "2", so the list mixes both kinds of
    // stall.
    std::vector<std::string> twelve;
    std::string list;
    for (int i = 1; i <= 12; ++i) {
        twelve.push_back((i % 2 == 0 ? trickleRoot : silentRoot) + std::to_string(i));
        list += twelve.back() + "\n";
    }
    WriteTestFile(folder.Path() / "urls.txt", list);
    struct Row {
        std::string arguments;
        std::vector<std::string> named;
    };
    const Row rows[] = {
        {"list --timeout 5 --threads 12 '" + (folder.Path() / "urls.txt").string() + "'", twelve},
        // The proxy gets the host name, as a proxy in front of a distant site would.
        {"site --timeout 5 --proxy socks5h://127.0.0.1:" + std::to_string(socks.Port()) + " " +
             proxiedRoot,
         {proxiedRoot}},
    };
    for (const Row& row : rows) {
        const SplitCliRun run = RunCliApart(row.arguments, (folder.Path() / "err").string());
        // Every starting address times out, so the exit code is 1 and stdout stays empty.
        EXPECT_EQ(run.exitCode, 1) << row.arguments << "\n" << run.err;
        EXPECT_EQ(run.out, "") << row.arguments;
        std::vector<std::string> lines;
        // The loop splits stderr on newlines. A trailing newline adds no empty last line, because
        // the loop stops once at reaches the end.
        for (std::size_t at = 0; at < run.err.size();) {
            const std::size_t end = run.err.find('\n', at);
            lines.push_back(run.err.substr(at, end - at));
            at = end == std::string::npos ? run.err.size() : end + 1;
        }
        // There is one line for each abandoned address plus the closing summary.
        ASSERT_EQ(lines.size(), row.named.size() + 1) << run.err;
        EXPECT_EQ(lines.back(), "tolvane-cli: not one page of the search could be fetched");
        for (const std::string& address : row.named) {
            const std::string start =
                "tolvane-cli: Cannot fetch " + address + ": Operation timed out after ";
            // The lines are not expected in a fixed order, so each address is looked for anywhere
            // among them.
            const auto named = std::find_if(lines.begin(), lines.end(), [&](const auto& line) {
                return line.starts_with(start) && line.ends_with(
                                                      " milliseconds with 0 bytes "
                                                      "received");
            });
            EXPECT_NE(named, lines.end()) << address << " is not named in\n" << run.err;
        }
    }
    // The proxy was reached once and was handed the name localhost with the port, not an address
    // resolved on this side.
    EXPECT_EQ(ReadTestFile(folder.Path() / "socks.log"),
              "1 socks5 domain localhost " + std::to_string(silent.Port()) + "\n")
        << "the site was asked for through the proxy";
}

TEST(CliSite, RefusedStartingAddressGivesTheWindowsMessageAndExitTwo) {
    // An upper-case scheme is refused as an invalid starting address.
    CliRun run = RunCli("site HTTP://127.0.0.1/");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "tolvane-cli: Please enter valid URL address in \"Starting URL\" field\n");
    run = RunCli("list /nonexistent/urls.txt");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "tolvane-cli: cannot read '/nonexistent/urls.txt'\n");
    // A folder where a file belongs is refused with the reason, for the list and every filter.
    const std::string folder = TOLVANE_TEST_DATA_DIR;
    // Each run prints the directory error alone, so the address after the filter is not fetched.
    for (const std::string& arguments :
         {"list " + folder, "site --user-filter " + folder + " http://127.0.0.1:9/",
          "site --domain-filter " + folder + " http://127.0.0.1:9/",
          "site --domain-include " + folder + " http://127.0.0.1:9/",
          "site --site-filter " + folder + " http://127.0.0.1:9/"}) {
        run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.out, "tolvane-cli: cannot read '" + folder + "': Is a directory\n")
            << arguments;
    }
}

TEST(CliSite, StartingAddressesThatCannotBeFetchedAreNamedAndExitOne) {
    struct Row {
        const char* url;
        const char* reason;  // part of the message
    };
    // Both an unparsable address and a port above 65535 are bad addresses. Port 1 parses, but the
    // connection fails there.
    const Row rows[] = {
        {"http://[", "Cannot fetch http://[: bad address"},
        {"http://127.0.0.1:99999/", "Cannot fetch http://127.0.0.1:99999/: bad address"},
        {"http://127.0.0.1:1/", "Cannot fetch http://127.0.0.1:1/: Failed to connect"},
    };
    for (const Row& row : rows) {
        const CliRun run = RunCli(std::string("site '") + row.url + "'");
        EXPECT_EQ(run.exitCode, 1) << row.url << ": " << run.out;
        EXPECT_NE(run.out.find(row.reason), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("tolvane-cli: not one page of the search could be fetched\n"),
                  std::string::npos)
            << run.out;
    }
    // One address of a list that answers is enough for a normal end.
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
    ASSERT_GT(server.Port(), 0);
    char listPath[] = "/tmp/tolvane-list-XXXXXX";
    const int fd = ::mkstemp(listPath);
    ASSERT_GE(fd, 0);
    // The first address fails and the second is the fixture's FAQ page, so the list still ends
    // with 0 while the failure is named.
    const std::string list =
        "http://127.0.0.1:1/\nhttp://127.0.0.1:" + std::to_string(server.Port()) +
        "/docs/faq.html\n";
    ASSERT_EQ(::write(fd, list.data(), list.size()), static_cast<ssize_t>(list.size()));
    ::close(fd);
    const CliRun run = RunCli("list --format lines " + std::string(listPath));
    ::unlink(listPath);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("Cannot fetch http://127.0.0.1:1/"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("faq.team@fixture.org"), std::string::npos) << run.out;
}

}  // namespace
