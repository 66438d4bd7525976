/*
 * Runs the tolvane-cli files command through RunCli and compares the captured output with exact
 * text. It covers CSV rows ending in CRLF, the lines format, binary scanning, hidden and
 * international addresses, quoting of a location, and refusals; in the refusals the output holds
 * the stderr line. The fixture files contacts.txt, more.txt and 'image with space.bin' are named
 * by relative path, so they must be found from the folder RunCli runs in. CliFolderScan builds a
 * temporary tree in its constructor, and each folder test scans it through --folder, --mask,
 * --subfolders and --max-kb.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/CliRunner.h"
#include "storage/TempFolder.h"

namespace {

using tolvane::testing::CliRun;
using tolvane::testing::RunCli;
using tolvane::testing::TempFolder;
using tolvane::testing::WriteTestFile;

TEST(CliFiles, PrintsNewAddressesAsCsvInOrderOfDiscovery) {
    CliRun run = RunCli("files contacts.txt more.txt 'image with space.bin'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "Jane.Doe@Example.COM,,contacts.txt,,\r\n"
              "sales@shop.example.dev,,contacts.txt,,\r\n"
              "bob@mail.example.org,,contacts.txt,,\r\n"
              "new@other.net,,more.txt,,\r\n");
}

// The rows follow the order of the paths given: both addresses of the binary file come before
// those of contacts.txt.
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

TEST(CliFiles, FindHiddenAlsoReadsTheAddressesAFileHides) {
    TempFolder folder;
    const std::string file = (folder.Path() / "hidden.html").string();
    WriteTestFile(file,
                  "<p>plain@example.org</p><p>anna [at] example [dot] com</p>"
                  "<p>office<!-- -->@example.net</p><p>meet at noon, logo@2x.png</p>");
    EXPECT_EQ(RunCli("files --format lines '" + file + "'").out, "plain@example.org\n");
    const CliRun hidden = RunCli("files --find-hidden --format lines '" + file + "'");
    EXPECT_EQ(hidden.exitCode, 0);
    EXPECT_EQ(hidden.out, "plain@example.org\nanna@example.com\noffice@example.net\n");
}

// --international: the address in another script is found whole, and both forms of a domain
// are one row in its Unicode form; without it, only the ASCII address as written. A file's
// international addresses come after the plain ones of the same chunk.
TEST(CliFiles, InternationalFindsAddressesInOtherScriptsAndShowsDomainsInUnicode) {
    TempFolder folder;
    const std::string file = (folder.Path() / "kontakt.txt").string();
    WriteTestFile(file,
                  "An jürgen.weber@weber-bau.de, info@xn--bcher-kva.de und info@bücher.de.\n");
    // Without the option, jürgen.weber@weber-bau.de is not found and the punycode address is
    // printed as written. With it, xn--bcher-kva.de and bücher.de give a single row in the Unicode
    // form.
    EXPECT_EQ(RunCli("files --format lines '" + file + "'").out, "info@xn--bcher-kva.de\n");
    const CliRun international = RunCli("files --international --format lines '" + file + "'");
    EXPECT_EQ(international.exitCode, 0);
    EXPECT_EQ(international.out, "info@bücher.de\njürgen.weber@weber-bau.de\n");
    EXPECT_NE(RunCli("files --help").out.find("  --international "), std::string::npos);
}

// The location is quoted in CSV because it holds spaces; the address columns are not quoted.
TEST(CliFiles, QuotesALocationWithSpaces) {
    CliRun run = RunCli("files --include-binary 'image with space.bin'");
    EXPECT_EQ(run.out,
              "hidden@binary.example.com,,\"image with space.bin\",,\r\n"
              "tail@binary.example.com,,\"image with space.bin\",,\r\n");
}

TEST(CliFiles, UnknownOptionGivesOneLineNamingItAndTheHelpAndExitTwo) {
    CliRun run = RunCli("files --bogus contacts.txt");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "tolvane-cli: unknown option '--bogus'; try 'tolvane-cli files --help'\n");
}

TEST(CliFiles, MissingFileIsNamedAndTheRestIsScanned) {
    CliRun run = RunCli("files nothing-here.txt more.txt");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("no such file: nothing-here.txt"), std::string::npos);
    EXPECT_NE(run.out.find("bob@mail.example.org,,more.txt,,\r\n"), std::string::npos);
}

// A small tree for the folder scan; Root() ends with "/".
class CliFolderScan : public ::testing::Test {
  protected:
    CliFolderScan() {
        Write("a.txt", "first@tree.org");
        Write("b.html", "<p>second@tree.org</p>");
        Write("skip.log", "not@tree.org");
        Write(".hidden.txt", "hidden@tree.org");
        Write("sub/c.txt", "third@tree.org first@tree.org");
        Write("sub/deeper/d.htm", "fourth@tree.org");
        // 5000 and 5001 bytes: the edge of --max-kb 5.
        Write("size/edge.txt", "edge@tree.org" + std::string(5000 - 13, ' '));
        Write("size/over.txt", "over@tree.org" + std::string(5001 - 13, ' '));
        // 3,000,001 bytes, past the default limit; sparse, so it costs no disk.
        Write("large/big.txt", "big@tree.org ");
        // truncate grows the 13-byte file to 3,000,001 bytes, and the added bytes read as zeros.
        EXPECT_EQ(::truncate((root.Path() / "large/big.txt").c_str(), 3'000'001), 0);
    }
    // The parent folders are created first, so that paths such as "sub/deeper/d.htm" can be
    // written.
    void Write(const std::string& relative, const std::string& bytes) {
        std::filesystem::create_directories((root.Path() / relative).parent_path());
        WriteTestFile(root.Path() / relative, bytes);
    }
    // The trailing '/' lets the expected locations be written as Root() followed by the relative
    // path.
    std::string Root() const { return root.Path().string() + "/"; }

    TempFolder root;
};

TEST_F(CliFolderScan, ScannedFilesFollowThePathsGivenInTheScansOrder) {
    CliRun run =
        RunCli("files more.txt --folder '" + Root() + "' --mask '*.txt;*.html' --subfolders");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out,
              "bob@mail.example.org,,more.txt,,\r\n"
              "new@other.net,,more.txt,,\r\n"
              "first@tree.org,," +
                  Root() +
                  "a.txt,,\r\n"
                  "second@tree.org,," +
                  Root() +
                  "b.html,,\r\n"
                  "edge@tree.org,," +
                  Root() +
                  "size/edge.txt,,\r\n"
                  "over@tree.org,," +
                  Root() +
                  "size/over.txt,,\r\n"
                  "third@tree.org,," +
                  Root() + "sub/c.txt,,\r\n");
}

// contacts.txt is scanned first in every row, so each run starts with its three addresses.
// --folder takes several folders separated by ';'. --max-kb 5 keeps the 5000-byte file and drops
// the 5001-byte one. 3001 admits big.txt because 3001 × 1000 = 3,001,000 ≥ 3,000,001, while the
// default limit does not. '*.htm' does not match b.html.
TEST_F(CliFolderScan, SizeLimitComesFromMaxKbOrTheDefault) {
    struct Row {
        std::string options;
        std::string out;
    };
    const Row rows[] = {
        {"--folder '" + Root() + "size;" + Root() + "large' --max-kb 5", "edge@tree.org\n"},
        {"--folder '" + Root() + "large'", ""},
        {"--folder '" + Root() + "large' --max-kb 3001", "big@tree.org\n"},
        {"--folder '" + Root() + "' --mask '*.htm' --subfolders", "fourth@tree.org\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options);
        CliRun run = RunCli("files --format lines " + row.options + " contacts.txt");
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(run.out,
                  "Jane.Doe@Example.COM\n"
                  "sales@shop.example.dev\n"
                  "bob@mail.example.org\n" +
                      row.out);
    }
}

// A mask that matches no file in the folder leaves nothing to scan. This is refused with exit code
// 2.
TEST_F(CliFolderScan, NothingToScanIsRefusedWithTheWindowsMessage) {
    CliRun run = RunCli("files --folder '" + Root() + "' --mask '*.none'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "tolvane-cli: List of files to search is empty!\n");
}

}  // namespace
