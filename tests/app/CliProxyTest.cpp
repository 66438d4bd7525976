#include <gtest/gtest.h>

#include <string>

#include "app/CliRunner.h"
#include "app/FolderServer.h"
#include "storage/TempFolder.h"

namespace {

using tolvane::testing::CliRun;
using tolvane::testing::FolderServer;
using tolvane::testing::ReadTestFile;
using tolvane::testing::RunCli;
using tolvane::testing::SocksServer;
using tolvane::testing::TempFolder;

TEST(CliProxy, SiteIsCrawledThroughASocks5hProxyThatGetsTheHostName) {
    TempFolder folder;
    const std::string socksLog = (folder.Path() / "socks.log").string();
    const std::string serverLog = (folder.Path() / "server.log").string();
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site", serverLog);
    SocksServer socks(socksLog);
    ASSERT_GT(server.Port(), 0);
    ASSERT_GT(socks.Port(), 0);
    const std::string port = std::to_string(server.Port());
    const CliRun run = RunCli("site --depth 0 --format lines --proxy socks5h://127.0.0.1:" +
                              std::to_string(socks.Port()) + " http://localhost:" + port + "/");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "Boss@Fixture.org\ninfo@fixture.org\n");
    // The proxy resolved the name, and the page came through its tunnel.
    EXPECT_EQ(ReadTestFile(socksLog), "1 socks5 domain localhost " + port + "\n");
    EXPECT_EQ(ReadTestFile(serverLog), "/\n");
}

TEST(CliProxy, ProxyOfUnknownSchemeIsRefusedBeforeAnythingIsFetched) {
    const CliRun run = RunCli("site --proxy ftp://127.0.0.1:1 http://127.0.0.1:1/");
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find("option --proxy: the proxy 'ftp://127.0.0.1' starts with the unknown "
                           "scheme 'ftp://'"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Cannot fetch"), std::string::npos) << run.out;
}

}  // namespace
