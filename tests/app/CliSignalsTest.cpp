// Rows (CSV or JSON lines) reach a pipe while the crawl goes on, and SIGINT or SIGTERM end a crawl
// whose downloads stall, or a file search in the middle of a huge file, at once and with the
// shell's exit codes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "app/ChildProcess.h"
#include "app/FolderServer.h"
#include "app/RunningCli.h"
#include "storage/TempFolder.h"

namespace {

using tolvane::testing::FolderServer;
using tolvane::testing::RunningCli;
using Clock = std::chrono::steady_clock;

// How far the process has read the file through a descriptor it holds open; nothing when it
// holds none.
std::optional<long long> ReadingPosition(pid_t pid, const std::filesystem::path& file) {
    const std::filesystem::path process = "/proc/" + std::to_string(pid);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(process / "fd", error)) {
        if (std::filesystem::read_symlink(entry.path(), error) != file) continue;
        std::ifstream info(process / "fdinfo" / entry.path().filename());
        for (std::string name; info >> name;) {
            long long position = 0;
            if (name == "pos:" && info >> position) return position;
        }
    }
    return std::nullopt;
}

// Waits until the process has read some of the file; whether it has in time.
bool WaitUntilReading(pid_t pid, const std::filesystem::path& file,
                      std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const std::optional<long long> position = ReadingPosition(pid, file);
        if (position && *position > 0) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(CliSignals, RowsArriveWhileTheCrawlRunsAndASignalEndsItAtOnce) {
    struct Row {
        int signalNumber;
        int exitCode;
    };
    for (const Row& row : {Row{SIGINT, 130}, Row{SIGTERM, 143}}) {
        FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
        ASSERT_GT(server.Port(), 0);
        const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
        char listPath[] = "/tmp/tolvane-list-XXXXXX";
        const int fd = ::mkstemp(listPath);
        ASSERT_GE(fd, 0);
        // The stalled page holds one download for a minute; the other page is done at once.
        const std::string list = root + "stall.html\n" + root + "docs/faq.html\n";
        ASSERT_EQ(::write(fd, list.data(), list.size()), static_cast<ssize_t>(list.size()));
        ::close(fd);

        RunningCli cli({"list", "--threads", "2", "--format", "lines", listPath});
        EXPECT_TRUE(cli.WaitForOutput("faq.team@fixture.org\n", std::chrono::seconds(30)))
            << "the row of the finished page is out while the other download stalls";
        ::kill(cli.Pid(), row.signalNumber);
        // The stalled download holds the crawl for a minute and a crawl that ends by itself
        // exits with 0: the signal's code this side of the minute is the signal's doing.
        EXPECT_EQ(cli.WaitForExit(std::chrono::seconds(30)), row.exitCode) << row.signalNumber;
        ::unlink(listPath);
    }
}

TEST(CliSignals, JsonLinesArriveWhileTheCrawlRunsEachAValidObjectOnItsLine) {
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
    ASSERT_GT(server.Port(), 0);
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    tolvane::testing::TempFolder folder;
    const std::filesystem::path list = folder.Path() / "urls.txt";
    tolvane::testing::WriteTestFile(list, root + "stall.html\n" + root + "docs/faq.html\n");

    RunningCli cli({"list", "--threads", "2", "--format", "jsonl", list.string()});
    const std::string faq = root + "docs/faq.html";
    const std::string expected =
        "{\"email\":\"info@fixture.org\",\"title\":\"FAQ\",\"location\":\"" + faq +
        "\",\"caption\":\"Info again\"}\n"
        "{\"email\":\"faq.team@fixture.org\",\"title\":\"FAQ\",\"location\":\"" +
        faq + "\",\"caption\":\"\"}\n";
    EXPECT_TRUE(cli.WaitForOutput(expected, std::chrono::seconds(30)))
        << "the rows of the finished page are out while the other download stalls: "
        << cli.Output();
    EXPECT_EQ(cli.Output(), expected);
    std::istringstream lines(cli.Output());
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(object.is_object()) << line;
        EXPECT_EQ(object.size(), 4u) << line;
        for (const char* key : {"email", "title", "location", "caption"})
            EXPECT_TRUE(object.contains(key) && object[key].is_string()) << key << ": " << line;
    }
    ::kill(cli.Pid(), SIGTERM);
    EXPECT_EQ(cli.WaitForExit(std::chrono::seconds(30)), 143);
}

TEST(CliSignals, ASignalStillWritesWhatWasFoundToTheOutputFile) {
    tolvane::testing::TempFolder folder;
    const std::filesystem::path log = folder.Path() / "requests.log";
    const std::filesystem::path results = folder.Path() / "results.csv";
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site", log.string());
    ASSERT_GT(server.Port(), 0);
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    const std::filesystem::path list = folder.Path() / "urls.txt";
    tolvane::testing::WriteTestFile(list, root + "stall.html\n" + root + "docs/faq.html\n");

    // One download at a time: the FAQ page comes first in the queue, so once the stalled page
    // is asked for, the FAQ page has been read.
    RunningCli cli({"list", "--threads", "1", "--output", results.string(), list.string()});
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (tolvane::testing::ReadTestFile(log).find("/stall.html") == std::string::npos &&
           Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(tolvane::testing::ReadTestFile(log).find("/stall.html"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(results)) << "written at the end only";
    ::kill(cli.Pid(), SIGINT);
    EXPECT_EQ(cli.WaitForExit(std::chrono::seconds(30)), 130);
    const std::string faqRows = "info@fixture.org,FAQ," + root +
                                "docs/faq.html,\"Info again\",\r\n" + "faq.team@fixture.org,FAQ," +
                                root + "docs/faq.html,,\r\n";
    // The stop aborts the stalled download, whose partial page counts once it is read: its row
    // is there when the early part had arrived before the signal.
    const std::string written = tolvane::testing::ReadTestFile(results);
    if (written != faqRows) {
        EXPECT_EQ(written, faqRows + "stalled@fixture.org,Slow," + root + "stall.html,,\r\n");
    }
}

TEST(CliSignals, ASignalEndsAFileSearchInTheMiddleOfAHugeFile) {
    struct Row {
        int signalNumber;
        int exitCode;
    };
    for (const Row& row : {Row{SIGINT, 130}, Row{SIGTERM, 143}}) {
        char folder[] = "/tmp/tolvane-files-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        const std::string small = std::string(folder) + "/small.txt";
        const std::string huge = std::string(folder) + "/huge.bin";
        std::FILE* out = std::fopen(small.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("first@files.org", out);
        std::fclose(out);
        // 1 TB of zero bytes that take no disk; read whole, they would take many minutes.
        out = std::fopen(huge.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fclose(out);
        ASSERT_EQ(::truncate(huge.c_str(), 1'000'000'000'000), 0);

        RunningCli cli({"files", "--include-binary", "--format", "lines", small, huge});
        EXPECT_TRUE(cli.WaitForOutput("first@files.org\n", std::chrono::seconds(30)))
            << "what a file gave is out before the next file is read";
        ASSERT_TRUE(WaitUntilReading(cli.Pid(), huge, std::chrono::seconds(30)))
            << "the huge file is being read";
        ::kill(cli.Pid(), row.signalNumber);
        // Reading the rest of the file would take minutes.
        EXPECT_EQ(cli.WaitForExit(std::chrono::seconds(30)), row.exitCode) << row.signalNumber;
        EXPECT_EQ(cli.Output(), "first@files.org\n");
        ::unlink(small.c_str());
        ::unlink(huge.c_str());
        ::rmdir(folder);
    }
}

}  // namespace
