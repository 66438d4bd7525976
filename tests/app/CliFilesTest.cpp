#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct CliRun {
    int exitCode = -1;
    std::string out;
};

// Runs tolvane-cli with the arguments (already shell-quoted) from the fixture folder.
CliRun RunCli(const std::string& arguments) {
    std::string command = std::string("cd '") + TOLVANE_TEST_DATA_DIR + "/cli' && '" +
                          TOLVANE_CLI_PATH + "' " + arguments + " 2>&1";
    CliRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        run.out.append(chunk.data(), got);
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CliFiles, PrintsNewAddressesAsCsvInOrderOfDiscovery) {
    CliRun run = RunCli("files contacts.txt more.txt 'image with space.bin'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "Jane.Doe@Example.COM,,contacts.txt,,\r\n"
              "sales@shop.example.dev,,contacts.txt,,\r\n"
              "bob@mail.example.org,,contacts.txt,,\r\n"
              "new@other.net,,more.txt,,\r\n");
}

TEST(CliFiles, IncludeBinaryScansPastZeroBytesAndLinesFormatPrintsAddressesOnly) {
    CliRun run =
        RunCli("files --format lines --include-binary 'image with space.bin' contacts.txt");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "hidden@binary.example.com\n"
              "tail@binary.example.com\n"
              "Jane.Doe@Example.COM\n"
              "sales@shop.example.dev\n"
              "bob@mail.example.org\n");
}

TEST(CliFiles, QuotesALocationWithSpaces) {
    CliRun run = RunCli("files --include-binary 'image with space.bin'");
    EXPECT_EQ(run.out,
              "hidden@binary.example.com,,\"image with space.bin\",,\r\n"
              "tail@binary.example.com,,\"image with space.bin\",,\r\n");
}

TEST(CliFiles, UnknownOptionGivesOneLineErrorUsageAndExitTwo) {
    CliRun run = RunCli("files --bogus contacts.txt");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out.rfind("tolvane-cli: unknown option '--bogus'\nUsage: tolvane-cli files", 0),
              0u)
        << run.out;
}

TEST(CliFiles, MissingFileIsNamedAndTheRestIsScanned) {
    CliRun run = RunCli("files nothing-here.txt more.txt");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("no such file: nothing-here.txt"), std::string::npos);
    EXPECT_NE(run.out.find("bob@mail.example.org,,more.txt,,\r\n"), std::string::npos);
}

}  // namespace
