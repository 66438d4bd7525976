// tolvane-cli site with the polite-crawl options against serve_polite_site.py on 127.0.0.1: what
// the server is asked for, in what order and how many at once, and what the crawl prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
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

// A request as the server logged it on arrival.
struct Request {
    double seconds = 0;  // the server's monotonic clock
    std::string path;
    int inFlight = 0;  // requests in flight at its arrival, itself included
};

struct SiteCrawl {
    int port = 0;
    CliRun cli;
    std::vector<Request> requests;  // in the order they arrived
};

// Crawls a fresh serve_polite_site.py (started with serverArguments) with
// `tolvane-cli site --format lines OPTIONS http://127.0.0.1:PORT/`.
SiteCrawl CrawlPoliteSite(const std::string& options,
                          const std::vector<std::string>& serverArguments = {}) {
    TempFolder folder;
    const std::string logPath = (folder.Path() / "requests.log").string();
    std::vector<std::string> arguments{logPath};
    arguments.insert(arguments.end(), serverArguments.begin(), serverArguments.end());
    SiteCrawl crawl;
    {
        ScriptServer server("serve_polite_site.py", arguments);
        crawl.port = server.Port();
        if (crawl.port <= 0) {
            crawl.cli.out = "serve_polite_site.py did not start";
            return crawl;
        }
        crawl.cli = RunCli("site --format lines " + options +
                           " http://127.0.0.1:" + std::to_string(crawl.port) + "/");
    }
    // The server has stopped: every request it saw is in the log.
    std::ifstream log(logPath);
    std::string line;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        Request request;
        fields >> request.seconds >> request.path >> request.inFlight;
        crawl.requests.push_back(request);
    }
    return crawl;
}

std::vector<std::string> PathsOf(const std::vector<Request>& requests) {
    std::vector<std::string> paths;
    for (const Request& request : requests)
        paths.push_back(request.path);
    return paths;
}

std::vector<std::string> SortedPathsOf(const std::vector<Request>& requests) {
    std::vector<std::string> paths = PathsOf(requests);
    std::sort(paths.begin(), paths.end());
    return paths;
}

long TimesAsked(const std::vector<Request>& requests, const std::string& path) {
    return std::count_if(requests.begin(), requests.end(),
                         [&](const Request& request) { return request.path == path; });
}

int MostInFlight(const std::vector<Request>& requests) {
    int most = 0;
    for (const Request& request : requests)
        most = std::max(most, request.inFlight);
    return most;
}

// Whether the output has this line (stdout and stderr are read together).
bool HasLine(const std::string& out, const std::string& line) {
    return ("\n" + out).find("\n" + line + "\n") != std::string::npos;
}

// The address the page of the polite site named `name` holds.
std::string AddressOn(const std::string& name) {
    return name + "@polite-site.org";
}

TEST(CliPoliteCrawl, WithoutTheOptionsTheSiteIsCrawledAsBefore) {
    // robots.txt disallows /private and names sitemaps; none of it is asked for.
    const SiteCrawl crawl = CrawlPoliteSite("", {"--robots", "rules"});
    ASSERT_EQ(crawl.cli.exitCode, 0) << crawl.cli.out;
    const std::vector<std::string> expected{"/",
                                            "/about.html",
                                            "/busy.html",
                                            "/contact.html",
                                            "/private/board.html",
                                            "/private/staff.html"};
    EXPECT_EQ(SortedPathsOf(crawl.requests), expected);
    ASSERT_FALSE(crawl.requests.empty());
    EXPECT_EQ(crawl.requests.front().path, "/");
    for (const char* name : {"home", "about", "contact", "staff", "board"})
        EXPECT_TRUE(HasLine(crawl.cli.out, AddressOn(name))) << name << "\n" << crawl.cli.out;
    // The busy page's 503 is a failed page like any other.
    EXPECT_FALSE(HasLine(crawl.cli.out, AddressOn("busy"))) << crawl.cli.out;
}

TEST(CliPoliteCrawl, ObeyRobotsReadsRobotsTxtFirstAndSkipsWhatItDisallows) {
    const SiteCrawl crawl = CrawlPoliteSite("--obey-robots", {"--robots", "rules"});
    ASSERT_EQ(crawl.cli.exitCode, 0) << crawl.cli.out;
    ASSERT_FALSE(crawl.requests.empty());
    EXPECT_EQ(crawl.requests.front().path, "/robots.txt");
    EXPECT_EQ(TimesAsked(crawl.requests, "/robots.txt"), 1);
    for (const Request& request : crawl.requests)
        EXPECT_NE(request.path.rfind("/private", 0), 0u) << request.path;
    for (const char* path : {"/", "/about.html", "/contact.html"})
        EXPECT_EQ(TimesAsked(crawl.requests, path), 1) << path;
    EXPECT_TRUE(HasLine(crawl.cli.out,
                        "tolvane-cli: Pages not fetched because robots.txt disallows them: 2"))
        << crawl.cli.out;
    EXPECT_TRUE(HasLine(crawl.cli.out, AddressOn("about"))) << crawl.cli.out;
    EXPECT_FALSE(HasLine(crawl.cli.out, AddressOn("staff"))) << crawl.cli.out;
    EXPECT_FALSE(HasLine(crawl.cli.out, AddressOn("board"))) << crawl.cli.out;
}

TEST(CliPoliteCrawl, ObeyRobotsFetchesNoPageWhenRobotsTxtIsUnavailable) {
    const SiteCrawl crawl = CrawlPoliteSite("--obey-robots", {"--robots", "unavailable"});
    // Not one page fetched: the crawl failed.
    EXPECT_EQ(crawl.cli.exitCode, 1) << crawl.cli.out;
    EXPECT_EQ(PathsOf(crawl.requests), std::vector<std::string>{"/robots.txt"});
    const std::string robots = "http://127.0.0.1:" + std::to_string(crawl.port) + "/robots.txt";
    const std::size_t named = crawl.cli.out.find(robots);
    ASSERT_NE(named, std::string::npos) << crawl.cli.out;
    const std::string line = crawl.cli.out.substr(named, crawl.cli.out.find('\n', named) - named);
    EXPECT_NE(line.find("503"), std::string::npos) << line;
    EXPECT_FALSE(HasLine(crawl.cli.out, AddressOn("home"))) << crawl.cli.out;
}

TEST(CliPoliteCrawl, PerHostLimitsTheRequestsInFlightToTheSite) {
    struct Row {
        const char* options;
        int most;  // the most requests in flight at once; 0: no limit, so more than 2
    };
    const Row rows[] = {
        {"--threads 10 --per-host 1", 1},
        {"--threads 10 --polite", 2},
        {"--threads 10", 0},
    };
    for (const Row& row : rows) {
        // Each answer is held 150 ms, so requests sent together meet at the server.
        const SiteCrawl crawl = CrawlPoliteSite(row.options, {"--hold-ms", "150"});
        ASSERT_EQ(crawl.cli.exitCode, 0) << row.options << "\n" << crawl.cli.out;
        EXPECT_EQ(TimesAsked(crawl.requests, "/contact.html"), 1) << row.options;
        EXPECT_TRUE(HasLine(crawl.cli.out, AddressOn("contact"))) << row.options;
        if (row.most == 0) {
            EXPECT_GT(MostInFlight(crawl.requests), 2) << row.options;
        } else {
            EXPECT_EQ(MostInFlight(crawl.requests), row.most) << row.options;
        }
    }
}

TEST(CliPoliteCrawl, RetryBusyAsksAgainAfterRetryAfter) {
    const SiteCrawl crawl = CrawlPoliteSite("--retry-busy");
    ASSERT_EQ(crawl.cli.exitCode, 0) << crawl.cli.out;
    // The first answer is 503 with "Retry-After: 1", the second 200.
    std::vector<double> asked;
    for (const Request& request : crawl.requests) {
        if (request.path == "/busy.html") asked.push_back(request.seconds);
    }
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_GE(asked[1] - asked[0], 0.9);
    EXPECT_TRUE(HasLine(crawl.cli.out, AddressOn("busy"))) << crawl.cli.out;
    EXPECT_EQ(TimesAsked(crawl.requests, "/about.html"), 1);
}

TEST(CliPoliteCrawl, SitemapsAddThePagesTheyListThoughNothingLinksThem) {
    const SiteCrawl crawl = CrawlPoliteSite("--sitemaps", {"--robots", "rules"});
    ASSERT_EQ(crawl.cli.exitCode, 0) << crawl.cli.out;
    for (const char* path : {"/robots.txt", "/sitemap-plain.xml", "/sitemap-packed.xml.gz",
                             "/hidden.html", "/hidden-gz.html"})
        EXPECT_EQ(TimesAsked(crawl.requests, path), 1) << path;
    EXPECT_TRUE(HasLine(crawl.cli.out, AddressOn("hidden"))) << crawl.cli.out;
    EXPECT_TRUE(HasLine(crawl.cli.out, AddressOn("hidden-gz"))) << crawl.cli.out;
    // robots.txt is read for its sitemaps; without --obey-robots its rules are not obeyed.
    EXPECT_EQ(TimesAsked(crawl.requests, "/private/staff.html"), 1);
    EXPECT_TRUE(HasLine(crawl.cli.out, AddressOn("home"))) << crawl.cli.out;
}

// robots.txt names a sitemap relative to itself, and that sitemap's first entry cannot be used:
// the sitemap is read, its good entry crawled, and the bad one named once on stderr.
TEST(CliPoliteCrawl, RelativeSitemapIsReadAndItsUnusableEntryNamedOnce) {
    const SiteCrawl crawl = CrawlPoliteSite("--sitemaps", {"--robots", "relative"});
    ASSERT_EQ(crawl.cli.exitCode, 0) << crawl.cli.out;
    EXPECT_EQ(TimesAsked(crawl.requests, "/sitemap-flawed.xml"), 1);
    EXPECT_EQ(TimesAsked(crawl.requests, "/hidden.html"), 1);
    EXPECT_TRUE(HasLine(crawl.cli.out, AddressOn("hidden"))) << crawl.cli.out;
    const std::string root = "http://127.0.0.1:" + std::to_string(crawl.port);
    const std::string named = "Sitemap " + root +
                              "/sitemap-flawed.xml: line 3: the entry beginning \"" + root +
                              "/list?page=2\" is skipped: ";
    std::size_t times = 0;
    for (std::size_t at = crawl.cli.out.find(named); at != std::string::npos;
         at = crawl.cli.out.find(named, at + 1))
        ++times;
    EXPECT_EQ(times, 1u) << crawl.cli.out;
}

// A server that tells letter case apart (files on Linux do) has two pages in FAQ.html and
// faq.html; only with --case-sensitive-paths does the crawl fetch both.
TEST(CliPoliteCrawl, CaseSensitivePathsFetchesBothSpellingsOfAPage) {
    TempFolder site;
    tolvane::testing::WriteTestFile(site.Path() / "index.html",
                                    "<a href='FAQ.html'>1</a> <a href='faq.html'>2</a>");
    tolvane::testing::WriteTestFile(site.Path() / "FAQ.html", "upper@case.org");
    tolvane::testing::WriteTestFile(site.Path() / "faq.html", "lower@case.org");
    tolvane::testing::FolderServer server(site.Path().string());
    ASSERT_GT(server.Port(), 0);
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    struct Row {
        const char* option;
        const char* expected;
    };
    for (const Row& row : {Row{"", "upper@case.org\n"},
                           Row{"--case-sensitive-paths", "lower@case.org\nupper@case.org\n"}}) {
        const CliRun run =
            RunCli(std::string("site --threads 1 --format lines ") + row.option + " " + root);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(run.out, row.expected) << row.option;
    }
}

}  // namespace
