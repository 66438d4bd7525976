// --state and --resume: a crawl stopped by a signal, or killed outright, goes on where it stood.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <variant>

#include "app/CliRunner.h"
#include "app/CrawlProgressFile.h"
#include "app/FolderServer.h"
#include "app/RunningCli.h"
#include "storage/CrawlStateFile.h"
#include "storage/TempFolder.h"

namespace {

using tolvane::testing::FolderServer;
using tolvane::testing::RunCli;
using tolvane::testing::RunningCli;
using tolvane::testing::TempFolder;
using tolvane::testing::WriteTestFile;

// A site of a home page linking to `pages` pages, each with an address of its own.
void MakeSite(const std::filesystem::path& folder, int pages) {
    std::string home = "<title>Home</title>";
    for (int i = 1; i <= pages; ++i) {
        const std::string name = "p" + std::to_string(i) + ".html";
        home += "<a href='" + name + "'>" + name + "</a>\n";
        WriteTestFile(folder / name, "<title>P</title>p" + std::to_string(i) + "@resume.org");
    }
    WriteTestFile(folder / "index.html", home);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// How often the server was asked for each path.
std::map<std::string, int> RequestCounts(const std::filesystem::path& log) {
    std::map<std::string, int> counts;
    for (const std::string& path : Lines(ReadFile(log)))
        ++counts[path];
    return counts;
}

// Polls until done() holds or a minute has passed; done().
bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
}

class CliResumeTest : public ::testing::Test {
  protected:
    void SetUp() override { MakeSite(site_.Path(), kPages); }

    static constexpr int kPages = 40;
    TempFolder site_;
    TempFolder work_;
};

// First a run that a signal (or SIGKILL) ends halfway, then the run that resumes it: together
// they report every address once, and fetch each page once but those the first run had in hand
// (or, after SIGKILL, had fetched since its last write of the state).
TEST_F(CliResumeTest, AStoppedCrawlGoesOnWhereItStood) {
    struct Row {
        int signalNumber;
        const char* holdSeconds;
        bool afterAWrite;  // the signal comes once the state has been written by the timer
    };
    // SIGTERM writes the state as it stops the crawl; SIGKILL leaves the one the timer wrote
    // last, every 5 s. The site takes 4 s (0.1 s a page) or 8 s (0.2 s), one page at a time, so
    // both signals come halfway.
    for (const Row& row : {Row{SIGTERM, "0.1", false}, Row{SIGKILL, "0.2", true}}) {
        SCOPED_TRACE(row.signalNumber);
        const std::filesystem::path log = work_.Path() / ("log" + std::to_string(row.signalNumber));
        const std::filesystem::path state =
            work_.Path() / ("state" + std::to_string(row.signalNumber));
        FolderServer server(site_.Path().string(), log.string(), row.holdSeconds);
        ASSERT_GT(server.Port(), 0);
        const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";

        RunningCli first(
            {"site", "--threads", "1", "--format", "lines", "--state", state.string(), root});
        if (row.afterAWrite) {
            ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(state); }))
                << "the state is written while the crawl runs";
        }
        // A few pages are read (after the write, for SIGKILL) before the signal.
        ASSERT_TRUE(first.WaitForLines(first.LineCount() + 3, std::chrono::seconds(60)));
        ::kill(first.Pid(), row.signalNumber);
        // SIGTERM is caught and answered with its exit code; SIGKILL cannot be.
        EXPECT_EQ(first.WaitForExit(std::chrono::seconds(30)),
                  row.signalNumber == SIGTERM ? 143 : -2);
        first.ReadToEnd(std::chrono::seconds(10));
        const std::map<std::string, int> firstRequests = RequestCounts(log);
        ASSERT_TRUE(std::filesystem::exists(state));
        struct stat info {};
        ASSERT_EQ(::stat(state.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        const std::vector<std::string> before = Lines(first.Output());
        EXPECT_FALSE(before.empty());
        EXPECT_LT(before.size(), static_cast<std::size_t>(kPages)) << "the first run ended early";
        const auto saved = tolvane::LoadCrawlState(state);
        ASSERT_TRUE(std::holds_alternative<tolvane::CrawlState>(saved))
            << std::get<std::string>(saved);
        // The pages the state has as fetched and not queued again: a page in hand at the
        // signal goes back to the queue.
        const tolvane::CrawlState& savedState = std::get<tolvane::CrawlState>(saved);
        std::set<std::string> queued;
        for (const std::string& entry : savedState.queue)
            queued.insert(entry.substr(entry.find('!') + 1));
        std::vector<std::string> done;
        for (const std::string& address : savedState.visited) {
            if (!queued.contains(address)) done.push_back(address);
        }

        const tolvane::testing::CliRun second =
            RunCli("site --threads 1 --format lines --resume '" + state.string() + "' --state '" +
                   state.string() + "' " + root);
        EXPECT_EQ(second.exitCode, 0) << second.out;

        std::multiset<std::string> reported(before.begin(), before.end());
        for (const std::string& line : Lines(second.out))
            reported.insert(line);
        std::set<std::string> distinct(reported.begin(), reported.end());
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kPages)) << second.out;
        if (row.signalNumber == SIGTERM) {
            EXPECT_EQ(reported.size(), distinct.size()) << "an address reported twice";
        }
        const std::map<std::string, int> requests = RequestCounts(log);
        // What the state says was fetched is not fetched again; what the first run fetched
        // after its state was written is, once.
        for (const std::string& address : done) {
            ASSERT_TRUE(address.starts_with(root)) << address;
            const std::string path = "/" + address.substr(root.size());
            EXPECT_EQ(requests.count(path) == 0 ? 0 : requests.at(path), 1) << path;
        }
        int fetchedTwice = 0;
        for (const auto& [path, count] : requests) {
            EXPECT_LE(count, 2) << path;
            if (count > 1) ++fetchedTwice;
        }
        EXPECT_LE(fetchedTwice, static_cast<int>(firstRequests.size() - done.size()));
        if (row.signalNumber == SIGTERM) {
            EXPECT_LE(fetchedTwice, 1) << "only the page in hand at the signal";
        }
        EXPECT_EQ(requests.size(), static_cast<std::size_t>(kPages + 1));
    }
}

TEST_F(CliResumeTest, AResumedRunWithAnOutputFileWritesTheRowsOfBothRuns) {
    const std::filesystem::path state = work_.Path() / "state";
    FolderServer server(site_.Path().string(), "", "0.05");
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    RunningCli first(
        {"site", "--threads", "1", "--format", "lines", "--state", state.string(), root});
    ASSERT_TRUE(first.WaitForLines(3, std::chrono::seconds(60)));
    ::kill(first.Pid(), SIGINT);
    EXPECT_EQ(first.WaitForExit(std::chrono::seconds(30)), 130);
    const std::filesystem::path output = work_.Path() / "all.txt";
    const tolvane::testing::CliRun second =
        RunCli("site --threads 1 --format lines --resume '" + state.string() + "' --output '" +
               output.string() + "' " + root);
    ASSERT_EQ(second.exitCode, 0) << second.out;
    const std::vector<std::string> all = Lines(ReadFile(output));
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(),
              static_cast<std::size_t>(kPages));
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kPages));
}

TEST_F(CliResumeTest, AStateOfAnotherSearchOrADamagedOneIsRefused) {
    const std::filesystem::path state = work_.Path() / "state";
    FolderServer server(site_.Path().string());
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    ASSERT_EQ(
        RunCli("site --format lines --state '" + state.string() + "' " + root + "p1.html").exitCode,
        0);
    const std::filesystem::path damaged = work_.Path() / "damaged";
    std::string bytes = ReadFile(state);
    bytes[bytes.size() / 2] ^= 1;
    WriteTestFile(damaged, bytes);
    const std::filesystem::path list = work_.Path() / "list.txt";
    WriteTestFile(list, root + "p1.html\n");

    struct Row {
        std::string command;
        std::string message;
    };
    const Row rows[] = {
        {"site --resume '" + state.string() + "' " + root + "p2.html",
         state.string() + ": the state of another search"},
        {"list --resume '" + state.string() + "' '" + list.string() + "'",
         state.string() + ": the state of a site search cannot resume a list search"},
        {"site --resume '" + damaged.string() + "' " + root + "p1.html", damaged.string() + ": "},
        {"site --resume '" + (work_.Path() / "none").string() + "' " + root,
         (work_.Path() / "none").string() + ": "},
    };
    for (const Row& row : rows) {
        const tolvane::testing::CliRun run = RunCli(row.command);
        EXPECT_EQ(run.exitCode, 2) << row.command << "\n" << run.out;
        EXPECT_NE(run.out.find(row.message), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("@resume.org"), std::string::npos) << "nothing is fetched";
    }
    // The finished search resumed has nothing left to fetch and reports nothing again.
    const tolvane::testing::CliRun again =
        RunCli("site --format lines --resume '" + state.string() + "' " + root + "p1.html");
    EXPECT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(again.out, "");
}

// --state never takes the place of another file: a name given by mistake (the list itself, a
// folder) is refused before anything is fetched, and the file is left as it was. An empty file
// and an older state are replaced.
TEST_F(CliResumeTest, StateReplacesNothingButACrawlStateFile) {
    const std::filesystem::path log = work_.Path() / "requests.log";
    FolderServer server(site_.Path().string(), log.string());
    ASSERT_GT(server.Port(), 0);
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    const std::filesystem::path list = work_.Path() / "urls.txt";
    WriteTestFile(list, root + "p1.html\n" + root + "p2.html\n");
    const std::filesystem::path older = work_.Path() / "older.state";
    ASSERT_EQ(RunCli("site --depth 0 --state '" + older.string() + "' " + root).exitCode, 0);
    const std::filesystem::path empty = work_.Path() / "empty";
    WriteTestFile(empty, "");
    struct Row {
        const char* name;
        std::filesystem::path state;
        int exitCode;
        std::string message;  // for a refusal
    };
    const Row rows[] = {
        {"the list being crawled", list, 2,
         "tolvane-cli: option --state: will not replace '" + list.string() +
             "': not a crawl state file (--state replaces nothing but a crawl state file)\n"},
        {"a folder", work_.Path(), 2,
         "tolvane-cli: option --state: will not replace '" + work_.Path().string() +
             "': Is a directory (--state replaces nothing but a crawl state file)\n"},
        {"an empty file", empty, 0, ""},
        {"an older state", older, 0, ""},
    };
    for (const Row& row : rows) {
        const std::string before =
            std::filesystem::is_regular_file(row.state) ? ReadFile(row.state) : "";
        const std::size_t requestsBefore = Lines(ReadFile(log)).size();
        const tolvane::testing::CliRun run =
            RunCli("list --threads 1 --format lines --state '" + row.state.string() + "' '" +
                   list.string() + "'");
        EXPECT_EQ(run.exitCode, row.exitCode) << row.name << "\n" << run.out;
        if (row.exitCode == 2) {
            EXPECT_EQ(run.out, row.message) << row.name;
            EXPECT_EQ(Lines(ReadFile(log)).size(), requestsBefore) << row.name << ": a fetch";
            if (!before.empty()) {
                EXPECT_EQ(ReadFile(row.state), before) << row.name;
            }
        } else {
            EXPECT_EQ(run.out, "p1@resume.org\np2@resume.org\n") << row.name;
            EXPECT_TRUE(ReadFile(row.state).starts_with("tolvane-crawl-state 1\n")) << row.name;
        }
    }
    EXPECT_EQ(ReadFile(list), root + "p1.html\n" + root + "p2.html\n");
}

// A state that cannot be written does not stop the crawl: it is told once, every row still goes
// out (to stdout or --output), and the exit code says the state is not to be trusted.
TEST_F(CliResumeTest, AStateThatCannotBeWrittenIsToldOnceAndEndsWithExitCode3) {
    const std::filesystem::path file = work_.Path() / "a file";
    WriteTestFile(file, "");
    const std::filesystem::path output = work_.Path() / "rows.txt";
    struct Row {
        const char* name;
        std::filesystem::path state;
        std::string options;
    };
    const Row rows[] = {
        {"a path through a file", file / "crawl.state", ""},
        {"a folder that does not exist, with --output", work_.Path() / "none" / "crawl.state",
         "--output '" + output.string() + "'"},
    };
    // Pages held 0.6 s at 4 at a time: a crawl of over 5 s, so that the state is written (and
    // fails) more than once.
    FolderServer server(site_.Path().string(), "", "0.6");
    ASSERT_GT(server.Port(), 0);
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    for (const Row& row : rows) {
        const tolvane::testing::CliRun run =
            RunCli("site --threads 4 --format lines " + row.options + " --state '" +
                   row.state.string() + "' " + root);
        EXPECT_EQ(run.exitCode, 3) << row.name << "\n" << run.out;
        const std::string told = "tolvane-cli: the state cannot be written: " + row.state.string();
        const std::size_t first = run.out.find(told);
        EXPECT_NE(first, std::string::npos) << row.name << "\n" << run.out;
        EXPECT_EQ(run.out.find(told, first + 1), std::string::npos) << row.name << ": told twice";
        const std::string printed = row.options.empty() ? run.out : ReadFile(output);
        std::set<std::string> emails;
        for (const std::string& line : Lines(printed)) {
            if (line.find("@resume.org") != std::string::npos) emails.insert(line);
        }
        EXPECT_EQ(emails.size(), static_cast<std::size_t>(kPages)) << row.name;
    }
}

TEST(CrawlProgressFile, AWriteThatTakesLongSpacesTheNextOnes) {
    using std::chrono::milliseconds;
    const std::pair<milliseconds, int> rows[] = {{milliseconds(0), 5000},
                                                 {milliseconds(500), 5000},
                                                 {milliseconds(700), 7000},
                                                 {milliseconds(120000), 600000}};
    for (const auto& [took, interval] : rows)
        EXPECT_EQ(tolvane::cli::StateWriteIntervalAfter(took), interval) << took.count();
}

TEST(CrawlProgressFile, ARowKeepsItsFourFieldsATabInOneBecomingASpace) {
    const tolvane::ResultRow row{"a@b.org", tolvane::SharedText("Title\twith tab"),
                                 tolvane::SharedText("http://b.org/"), ""};
    const std::optional<tolvane::ResultRow> back =
        tolvane::cli::StateRowOf(tolvane::cli::StateRowLine(row));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->email, "a@b.org");
    EXPECT_EQ(back->pageTitle.str(), "Title with tab");
    EXPECT_EQ(back->pageLocation.str(), "http://b.org/");
    EXPECT_EQ(back->emailCaption, "");
    for (const char* bad : {"", "a@b.org\tt\tl", "\tt\tl\tc", "a\tb\tc\td\te"})
        EXPECT_FALSE(tolvane::cli::StateRowOf(bad).has_value()) << bad;
}

}  // namespace
