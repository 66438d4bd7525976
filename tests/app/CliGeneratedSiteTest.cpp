// A whole crawl of the generated benchmark site, checked against the addresses its generator
// planted and against the server's log of requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/CliRunner.h"
#include "app/FolderServer.h"

namespace {

using tolvane::testing::CliRun;
using tolvane::testing::FolderServer;
using tolvane::testing::RunCli;

// Returns the non-empty lines of a file, each without a trailing CR. A file that cannot be opened
// gives an empty vector, which the caller's ASSERT_FALSE turns into a failure.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The unsigned char cast keeps std::tolower from getting a negative value for bytes above 127.
// Only the found addresses are lowered, so ground-truth.txt must already be lower-case to compare
// equal.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class GeneratedSite : public ::testing::Test {
  protected:
    // mkdtemp makes a folder with a unique name. The generator writes 1000 pages into its www
    // subfolder, together with ground-truth.txt, which lists the addresses it planted. TearDown
    // removes the whole folder.
    void SetUp() override {
        char pattern[] = "/tmp/tolvane-site-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        const std::string command = "python3 '" + std::string(TOLVANE_SOURCE_DIR) +
                                    "/bench/make_site.py' '" + folder_.string() +
                                    "/www' --pages 1000 > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

TEST_F(GeneratedSite, EveryAddressIsFetchedOnceAndThePlantedAddressesAreFound) {
    const std::filesystem::path log = folder_ / "requests.log";
    {
        // The server lives only inside this block, so it has been destroyed before its request log
        // is read below.
        FolderServer server((folder_ / "www").string(), log.string());
        ASSERT_GT(server.Port(), 0);
        const CliRun run = RunCli("site --threads 10 --format lines http://127.0.0.1:" +
                                  std::to_string(server.Port()) + "/");
        ASSERT_EQ(run.exitCode, 0) << run.out.substr(0, 2000);

        // Comparing sets ignores both the order and any repeats in the crawl's output.
        std::set<std::string> found;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.ends_with('\r')) line.pop_back();
            found.insert(Lower(line));
        }
        const std::vector<std::string> truth = ReadLines(folder_ / "www" / "ground-truth.txt");
        ASSERT_FALSE(truth.empty());
        EXPECT_EQ(found, std::set<std::string>(truth.begin(), truth.end()));
    }

    std::map<std::string, int> requests;
    for (const std::string& path : ReadLines(log))
        ++requests[path];
    // More than 1000 distinct paths must have been requested. Each one must appear exactly once,
    // so a page fetched twice fails the loop below.
    EXPECT_GT(requests.size(), 1000u) << "every page, and the missing ones, was asked for";
    for (const auto& [path, count] : requests)
        EXPECT_EQ(count, 1) << path << " was fetched " << count << " times";
}

}  // namespace
