#include <gtest/gtest.h>

#include <string>

#include "app/CliRunner.h"

namespace {

using tolvane::testing::CliRun;
using tolvane::testing::RunCli;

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
              "hidden@binary.example.com\r\n"
              "tail@binary.example.com\r\n"
              "Jane.Doe@Example.COM\r\n"
              "sales@shop.example.dev\r\n"
              "bob@mail.example.org\r\n");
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
