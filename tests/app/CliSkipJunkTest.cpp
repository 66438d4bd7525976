// --skip-junk through each front end of tolvane-cli: a page read from a file, from a web
// archive and from a loopback site gives the same rows and the same summary on stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/CliRunner.h"
#include "app/FolderServer.h"
#include "storage/TempFolder.h"

namespace {

using tolvane::testing::CliRun;
using tolvane::testing::FolderServer;
using tolvane::testing::ReadTestFile;
using tolvane::testing::RunShell;
using tolvane::testing::TempFolder;
using tolvane::testing::WriteTestFile;

const std::string kPage =
    "<html><head><title>Contact</title></head><body>\n"
    "<p>Write to anna@firm.org or sales@corner.shop; the form shows name@domain.com and\n"
    "you@yourcompany.com.</p>\n"
    "<p>Docs at info@example.com, clone git@github.com:owner/repo.git, follow\n"
    "@ben@mastodon.social, see https://token@gitlab.com/x.</p>\n"
    "<script>key='0123456789abcdef0123456789abcdef@o1.ingest.sentry.io'</script>\n"
    "</body></html>\n";

const std::string kRows = "anna@firm.org\nsales@corner.shop\n";
const std::string kAllRows =
    "0123456789abcdef0123456789abcdef@o1.ingest.sentry.io\nanna@firm.org\nben@mastodon.social\n"
    "git@github.com\ninfo@example.com\nname@domain.com\nsales@corner.shop\ntoken@gitlab.com\n"
    "you@yourcompany.com\n";
const std::string kSummary =
    "Junk addresses: 7 dropped: 2 placeholder, 1 machine key, 1 reserved domain, 1 ssh path, "
    "1 handle, 1 url credential";

struct SplitRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

SplitRun RunSplit(const std::string& arguments, const TempFolder& folder) {
    const std::string errPath = (folder.Path() / "stderr.txt").string();
    const CliRun run =
        RunShell("{ '" TOLVANE_CLI_PATH "' " + arguments + " 2>'" + errPath + "'; }");
    return {run.exitCode, run.out, ReadTestFile(errPath)};
}

std::string SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at + 1));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    for (const std::string& line : lines)
        sorted += line;
    return sorted;
}

std::string WarcOf(const std::string& uri, const std::string& page) {
    const std::string block = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + page;
    return "WARC/1.0\r\nWARC-Type: response\r\nWARC-Target-URI: " + uri +
           "\r\nContent-Length: " + std::to_string(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
}

// The command of one front end that reads kPage, without the options under test.
struct FrontEnd {
    const char* name;
    std::function<std::string(const TempFolder&, const FolderServer&)> command;
};

TEST(CliSkipJunk, EveryFrontEndDropsTheSameJunkAndSaysWhy) {
    TempFolder folder;
    WriteTestFile((folder.Path() / "index.html").string(), kPage);
    WriteTestFile((folder.Path() / "page.warc").string(), WarcOf("http://s/contact", kPage));
    FolderServer server(folder.Path().string());
    ASSERT_GT(server.Port(), 0);
    const FrontEnd frontEnds[] = {
        {"files",
         [](const TempFolder& f, const FolderServer&) {
             return "files '" + (f.Path() / "index.html").string() + "'";
         }},
        {"warc",
         [](const TempFolder& f, const FolderServer&) {
             return "warc '" + (f.Path() / "page.warc").string() + "'";
         }},
        {"site",
         [](const TempFolder&, const FolderServer& s) {
             return "site --depth 0 http://127.0.0.1:" + std::to_string(s.Port()) + "/";
         }},
    };
    for (const FrontEnd& frontEnd : frontEnds) {
        SCOPED_TRACE(frontEnd.name);
        const std::string command = frontEnd.command(folder, server);
        // Off, the rows are what they always were, and nothing is said about junk.
        const SplitRun plain = RunSplit(command + " --format lines", folder);
        EXPECT_EQ(SortedLines(plain.out), kAllRows);
        EXPECT_EQ(plain.err.find("Junk addresses"), std::string::npos) << plain.err;

        const SplitRun skipping = RunSplit(command + " --skip-junk --format lines", folder);
        EXPECT_EQ(skipping.exitCode, 0) << skipping.err;
        EXPECT_EQ(skipping.out, kRows);
        EXPECT_NE(skipping.err.find(kSummary + "\n"), std::string::npos) << skipping.err;
    }
}

TEST(CliSkipJunk, HelpNamesTheOptionForEveryCommandThatFindsAddresses) {
    TempFolder folder;
    const SplitRun help = RunSplit("--help", folder);
    EXPECT_NE(help.out.find("  --skip-junk "), std::string::npos);
    const std::string warcLine = help.out.substr(help.out.find("Options of warc"));
    EXPECT_NE(warcLine.substr(0, 300).find("--skip-junk"), std::string::npos) << warcLine;
}

}  // namespace
