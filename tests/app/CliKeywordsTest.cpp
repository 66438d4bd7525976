// `tolvane-cli keywords` against a search engine of our own on 127.0.0.1, chosen through a
// profile text that the test writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CliRunner.h"
#include "app/FolderServer.h"
#include "storage/TempFolder.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::FolderServer;
using testing::ReadTestFile;
using testing::RunCli;
using testing::TempFolder;
using testing::WriteTestFile;

// The engine's site: its result pages (the query and page number are ignored, every page of
// results is the same file), the hits they link to, and a page of the engine's own.
void WriteEngineSite(const fs::path& www) {
    fs::create_directories(www / "hits");
    fs::create_directories(www / "engine-own");
    WriteTestFile(www / "search.html",
                  "<html><head><title>Results</title></head><body>\n"
                  "<p>Advertise: ads@engine-results.org</p>\n"
                  "<a href=\"/hits/a.html\">First hit</a>\n"
                  "<a href=\"/hits/b.html\">Second hit</a>\n"
                  "<a href=\"/engine-own/about.html\">About the engine</a>\n"
                  "</body></html>\n");
    WriteTestFile(www / "other.html",
                  "<html><head><title>Other results</title></head><body>\n"
                  "<a href=\"/hits/b.html\">The one hit</a>\n"
                  "</body></html>\n");
    WriteTestFile(www / "hits" / "a.html",
                  "<html><head><title>Alpha</title></head><body>\n"
                  "<p>Write to alpha@hits.org.</p><a href=\"deeper.html\">More</a>\n"
                  "</body></html>\n");
    WriteTestFile(www / "hits" / "deeper.html",
                  "<html><head><title>Deeper</title></head><body>deep@hits.org</body></html>\n");
    WriteTestFile(www / "hits" / "b.html",
                  "<html><head><title>Beta</title></head><body>\n"
                  "<a href=\"mailto:beta@hits.org\">Write to Beta</a>\n"
                  "</body></html>\n");
    WriteTestFile(www / "engine-own" / "about.html",
                  "<html><head><title>About</title></head><body>owner@hits.org</body></html>\n");
}

// Four engines: Fake shows 50 results a page, numbered from 0 by 50; other (lower case in the
// text) one page numbered from 1; Broken has a start page that is no number; Greedy shows so
// many results a page that no result page is wanted.
std::string ProfileText(int port) {
    const std::string host = "http://127.0.0.1:" + std::to_string(port);
    return "Profiles of the test's engines\r\n"
           "\r\n"
           "[Fake]\r\n"
           "url=" +
           host +
           "/search.html?q=%search%&start=%page%\r\n"
           "linksonpage=50\r\n"
           "startpage=0\r\n"
           "increment=50\r\n"
           "ignore=engine-own search.html\r\n"
           "[other]\r\n"
           "URL = " +
           host +
           "/other.html?q=%search%&p=%page%\r\n"
           "linksonpage=100\r\n"
           "startpage=1\r\n"
           "increment=1\r\n"
           "ignore=other.html\r\n"
           "[Broken]\r\n"
           "url=" +
           host +
           "/search.html?q=%search%\r\n"
           "startpage=x\r\n"
           "increment=1\r\n"
           "linksonpage=10\r\n"
           "[Greedy]\r\n"
           "url=" +
           host +
           "/search.html?q=%search%&n=%page%\r\n"
           "linksonpage=1000\r\n"
           "startpage=0\r\n"
           "increment=1\r\n";
}

std::vector<std::string> LogLines(const fs::path& log) {
    std::vector<std::string> lines;
    std::istringstream in(ReadTestFile(log));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class CliKeywords : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteEngineSite(folder_.Path() / "www");
        server_ = std::make_unique<FolderServer>((folder_.Path() / "www").string(), log_.string());
        ASSERT_GT(server_->Port(), 0);
        root_ = "http://127.0.0.1:" + std::to_string(server_->Port()) + "/";
        WriteTestFile(profiles_, ProfileText(server_->Port()));
    }

    CliRun Run(const std::string& arguments) {
        // Emptied, not removed: the server keeps the file open and appends to it.
        WriteTestFile(log_, "");
        return RunCli("keywords --profiles '" + profiles_.string() + "' " + arguments);
    }

    // The paths the server was asked for, in order; the log is complete once the crawl ended.
    std::vector<std::string> Requests() { return LogLines(log_); }

    TempFolder folder_;
    fs::path log_ = folder_.Path() / "requests.log";
    fs::path profiles_ = folder_.Path() / "engines.txt";
    std::unique_ptr<FolderServer> server_;
    std::string root_;
};

TEST_F(CliKeywords, CrawlsTheResultPagesOfTheQueryAndThePagesTheyLinkTo) {
    const CliRun run =
        Run("--engine Fake --pages 200 --threads 1 --all 'red,, green' --phrase 'blue sky' "
            "--any 'cat dog' --without fish --site 127.0.0.1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // The result pages are the engine's own (an ignore word is in their address): their text
    // is not scanned. The hits come at depth 1, one download at a time in queue order.
    EXPECT_EQ(run.out, "alpha@hits.org,Alpha," + root_ + "hits/a.html,,\r\n" +
                           "beta@hits.org,Beta," + root_ + "hits/b.html,\"Write to Beta\",\r\n");

    std::vector<std::string> requests = Requests();
    std::sort(requests.begin(), requests.end());
    // The request carries the query as it was built, the phrase's marks escaped as "%22".
    const std::string query =
        "/search.html?q=site:127.0.0.1+red+green+%22blue+sky%22+cat+OR+dog+-fish";
    // 200 results wanted at 50 a page: four result pages, numbered 0, 50, 100 and 150.
    EXPECT_EQ(requests, (std::vector<std::string>{"/hits/a.html", "/hits/b.html",
                                                  query + "&start=0", query + "&start=100",
                                                  query + "&start=150", query + "&start=50"}))
        << "the engine's own page (an ignore word) is not followed; depth 0 goes no deeper "
           "than the hits";
}

TEST_F(CliKeywords, DepthOneAlsoFollowsTheLinksOfTheHits) {
    const CliRun run = Run("--engine Fake --depth 1 --format lines --threads 1 --all red");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "alpha@hits.org\nbeta@hits.org\ndeep@hits.org\n");
    const std::vector<std::string> requests = Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "/hits/deeper.html"), 1);
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const std::string& path) {
                                return path.find("engine-own") != std::string::npos;
                            }),
              0);
}

TEST_F(CliKeywords, TheEngineIsChosenByItsSectionNameWithoutRegardToCase) {
    // The default of 100 results is one page of "other", numbered from 1.
    const CliRun run = Run("--engine OTHER --format lines --all red");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "beta@hits.org\n");
    std::vector<std::string> requests = Requests();
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{"/hits/b.html", "/other.html?q=red&p=1"}));
}

TEST_F(CliKeywords, StartsThatCannotRunSayWhyAndFetchNothing) {
    struct Row {
        std::string arguments;
        int exitCode;
        std::string message;  // the whole output
    };
    const Row rows[] = {
        {"--engine Nope --all red", 2,
         "tolvane-cli: unknown engine 'Nope': the profile text has Fake, other, Broken and "
         "Greedy\n"},
        {"--all red", 2,
         "tolvane-cli: unknown engine 'Google': the profile text has Fake, other, Broken and "
         "Greedy\n"},
        {"--engine Fake --without fish --site 127.0.0.1", 2,
         "tolvane-cli: Please enter some keywords!\n"},
        {"--engine Broken --all red", 1,
         "tolvane-cli: The engine profile's \"startpage\" is not an integer: \"x\"\n"},
        {"--engine Greedy --all red", 0,
         "tolvane-cli: the engine profile gives no result page to fetch\n"},
    };
    for (const Row& row : rows) {
        const CliRun run = Run(row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.arguments << ": " << run.out;
        EXPECT_EQ(run.out, row.message) << row.arguments;
        EXPECT_EQ(Requests(), std::vector<std::string>{}) << row.arguments;
    }
    const CliRun run = RunCli("keywords --profiles /nonexistent/engines.txt --all red");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "tolvane-cli: cannot read '/nonexistent/engines.txt'\n");
}

TEST_F(CliKeywords, TheOutputFileGetsTheRowsOfTheKeywordSearch) {
    const fs::path file = folder_.Path() / "found.txt";
    const CliRun run =
        Run("--engine Fake --threads 1 --format rows --all red --output '" + file.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadTestFile(file), "alpha@hits.org\tAlpha\t" + root_ + "hits/a.html\t\r\n" +
                                      "beta@hits.org\tBeta\t" + root_ +
                                      "hits/b.html\tWrite to Beta\r\n");
}

}  // namespace
}  // namespace tolvane
