// What outside input must not do to tolvane-cli: hang it on a special file, flood its memory or
// its terminal, reach a device through --output, or change the address it fetches.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/CliMessages.h"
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
using testing::RunShell;
using testing::TempFolder;
using testing::WriteTestFile;

// Base address of the FolderServer on the loopback address, ending in a slash so a site path such
// as "docs/faq.html" can be appended directly.
std::string Root(const FolderServer& server) {
    return "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
}

// The second argument of MessageLine picks the terminal case. When off, the message comes back
// after the "tolvane-cli: " prefix with a newline and every byte kept. When on, ESC and BEL each
// become one '?', and so does the two-byte \xC2\x9B, hence the single '?' before "1m".
TEST(CliMessages, ATerminalGetsControlBytesAsQuestionMarksAndAnythingElseTheMessageExactly) {
    // The literal is split before "1m" because a hex escape takes every hex digit that follows it,
    // so "\x9B1m" would be read as another escape.
    const std::string message =
        "no such file: \x1B]0;owned\x07\x1B[2J\xC2\x9B"
        "1m";
    EXPECT_EQ(cli::MessageLine(message, false), "tolvane-cli: " + message + "\n");
    EXPECT_EQ(cli::MessageLine(message, true), "tolvane-cli: no such file: ?]0;owned??[2J?1m\n");
}

// Runs the command with stdout and stderr on a terminal, as a user at a shell does.
CliRun RunOnTerminal(const std::string& arguments) {
    // script gives the command a pseudo-terminal: -q keeps script's own notices out, -e passes on
    // the command's exit code, -c names the command, and /dev/null takes the typescript. The cd
    // makes relative arguments resolve in the test data's cli folder.
    return RunShell("cd '" + std::string(TOLVANE_TEST_DATA_DIR) + "/cli' && script -qec \"'" +
                    TOLVANE_CLI_PATH + "' " + arguments + "\" /dev/null");
}

TEST(CliHostileInput, MessagesQuotingOutsideTextCannotDriveTheTerminal) {
    TempFolder folder;
    const fs::path list = folder.Path() / "list.txt";
    // The host part of an address goes into the message as written.
    WriteTestFile(list, "http://\x1B]0;owned\x07\x1B[2J.invalid/\n");
    const CliRun run = RunOnTerminal("list '" + list.string() + "'");
    EXPECT_EQ(run.out.find("\x1B]0;"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\x1B[2J"), std::string::npos) << run.out;
    // Each escape byte of the host became '?', so the replacing applies to addresses read from a
    // list file, not only to MessageLine called directly.
    EXPECT_NE(run.out.find("Cannot fetch http://?]0;owned??[2J.invalid/"), std::string::npos)
        << run.out;
}

TEST(CliHostileInput, AHugeListLineIsSkippedAndQuotedShort) {
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
    ASSERT_GT(server.Port(), 0);
    TempFolder folder;
    const fs::path list = folder.Path() / "list.txt";
    WriteTestFile(
        list, "http://x/" + std::string(50'000'000, 'a') + "\n" + Root(server) + "docs/faq.html\n");
    const CliRun run = RunCli("list --format lines '" + list.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out.substr(0, 1000);
    EXPECT_LT(run.out.size(), 600u) << run.out.substr(0, 1000);
    EXPECT_NE(run.out.find("line 1 of '" + list.string() + "' skipped"), std::string::npos);
    EXPECT_NE(run.out.find("faq.team@fixture.org\n"), std::string::npos);
}

TEST(CliHostileInput, SpecialFilesAreRefusedAtOnce) {
    TempFolder folder;
    ASSERT_TRUE(testing::MakeFifo(folder.Path() / "pipe"));
    // The link to /dev/urandom is refused by its file type rather than read, and the message names
    // the link as it was given.
    fs::create_symlink("/dev/urandom", folder.Path() / "random");
    const std::string pipe = (folder.Path() / "pipe").string();
    const std::string random = (folder.Path() / "random").string();
    struct Row {
        std::string arguments;
        std::string named;
    };
    const Row rows[] = {
        {"list '" + pipe + "'", pipe},
        {"site --user-filter '" + random + "' http://127.0.0.1:9/", random},
        {"keywords --all a --profiles '" + pipe + "'", pipe},
    };
    for (const Row& row : rows) {
        // A hang would end with the exit code of timeout, 124.
        const CliRun run =
            RunShell("timeout 20 '" + std::string(TOLVANE_CLI_PATH) + "' " + row.arguments);
        EXPECT_EQ(run.exitCode, 2) << row.arguments << ": " << run.out;
        EXPECT_EQ(run.out, "tolvane-cli: cannot read '" + row.named + "': not a regular file\n");
    }
}

// Writing goes through the entry already at the path: the symlink stays a symlink and /dev/null
// stays a character device instead of being replaced by a regular file.
TEST(CliHostileInput, OutputOntoADeviceOrAPipeWritesIntoItAndNeverReplacesIt) {
    TempFolder folder;
    const fs::path null = folder.Path() / "null";
    fs::create_symlink("/dev/null", null);
    CliRun run = RunCli("files --output '" + null.string() + "' contacts.txt");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(fs::is_symlink(null));
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);

    // A pipe that a program reads gets the rows; the pipe stays a pipe.
    const fs::path pipe = folder.Path() / "pipe";
    ASSERT_TRUE(testing::MakeFifo(pipe));
    const fs::path received = folder.Path() / "received.csv";
    // cat is started in the background before the CLI, so the CLI's open of the FIFO for writing
    // finds a reader; what cat reads lands in received.csv.
    run = RunShell("cd '" + std::string(TOLVANE_TEST_DATA_DIR) + "/cli' && (cat '" + pipe.string() +
                   "' > '" + received.string() + "' &) && '" + TOLVANE_CLI_PATH +
                   "' files --format lines --output '" + pipe.string() + "' contacts.txt");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
    const CliRun expected = RunCli("files --format lines contacts.txt");
    // The background cat may still be copying after the CLI exits, so this polls up to 100 times
    // at 0.05 s, about five seconds, until received.csv has content.
    for (int wait = 0; wait < 100 && ReadTestFile(received).empty(); ++wait)
        RunShell("sleep 0.05");
    EXPECT_EQ(ReadTestFile(received),
              "Jane.Doe@Example.COM\r\nsales@shop.example.dev\r\n"
              "bob@mail.example.org\r\n")
        << "the file bytes of the export, as --output writes them";
    EXPECT_EQ(expected.exitCode, 0);
}

TEST(CliHostileInput, AStartingAddressIsFetchedAsWritten) {
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
    ASSERT_GT(server.Port(), 0);
    // The query holds percent escapes for &, =, #, a line feed and NUL, and ends in a lone '%'.
    // The row's location must equal this address byte for byte.
    const std::string address = Root(server) + "docs/faq.html?q=a%26b%3Dc%23d%0A%00%";
    const CliRun run = RunCli("site --depth 0 --format rows '" + address + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("faq.team@fixture.org\tFAQ\t" + address + "\t\n"), std::string::npos)
        << run.out;
}

TEST(CliHostileInput, AFileNamedLikeAFormulaIsTextInTheCsvExport) {
    TempFolder folder;
    WriteTestFile(folder.Path() / "=HYPERLINK(\"x\",\"y\")", "write to anna@example.org\n");
    const CliRun run = RunShell("cd '" + folder.Path().string() + "' && '" + TOLVANE_CLI_PATH +
                                "' files -- '=HYPERLINK(\"x\",\"y\")'");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // In the CSV location field the name gains a leading apostrophe and its double quotes are
    // doubled, keeping it one quoted text field.
    EXPECT_EQ(run.out, "anna@example.org,,\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\",,\r\n");
}

}  // namespace
}  // namespace tolvane
