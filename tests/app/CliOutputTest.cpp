// The --format forms, printed and written with --output, and what a failed write leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/CliRunner.h"
#include "app/FolderServer.h"
#include "storage/TempFolder.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::FolderServer;
using testing::ModeOf;
using testing::ReadTestFile;
using testing::RunCli;
using testing::TempFolder;
using testing::WriteTestFile;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Counts the direct entries of a folder, without recursing. The tests use it to show that no
// temporary file is left beside the output file.
std::size_t EntriesIn(const fs::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

struct FormatCase {
    const char* format;
    const char* bytes;  // ROOT stands for the site's address
};

// The fixture site crawled one download at a time: six rows in a known order, with a title and
// a caption that hold spaces, commas and double quotes, and a page without a title.
const FormatCase kFormats[] = {
    {"csv",
     "Boss@Fixture.org,\"Fixture Home\",ROOT,\"big boss\",\r\n"
     "info@fixture.org,\"Fixture Home\",ROOT,,\r\n"
     "docs@fixture.org,,ROOTdocs/,\"the docs team, \"\"editors\"\"\",\r\n"
     "sales@fixture.org,\"Guide, \"\"part one\"\"\",ROOTdocs/guide.html,,\r\n"
     "support@fixture.org,\"Guide, \"\"part one\"\"\",ROOTdocs/guide.html,,\r\n"
     "faq.team@fixture.org,FAQ,ROOTdocs/faq.html,,\r\n"},
    {"lines",
     "Boss@Fixture.org\r\ninfo@fixture.org\r\ndocs@fixture.org\r\nsales@fixture.org\r\n"
     "support@fixture.org\r\nfaq.team@fixture.org\r\n"},
    {"comma",
     "Boss@Fixture.org,info@fixture.org,docs@fixture.org,sales@fixture.org,"
     "support@fixture.org,faq.team@fixture.org\r\n"},
    {"rows",
     "Boss@Fixture.org\tFixture Home\tROOT\tbig boss\r\n"
     "info@fixture.org\tFixture Home\tROOT\t\r\n"
     "docs@fixture.org\t\tROOTdocs/\tthe docs team, \"editors\"\r\n"
     "sales@fixture.org\tGuide, \"part one\"\tROOTdocs/guide.html\t\r\n"
     "support@fixture.org\tGuide, \"part one\"\tROOTdocs/guide.html\t\r\n"
     "faq.team@fixture.org\tFAQ\tROOTdocs/faq.html\t\r\n"},
    {"jsonl",
     "{\"email\":\"Boss@Fixture.org\",\"title\":\"Fixture Home\",\"location\":\"ROOT\","
     "\"caption\":\"big boss\"}\n"
     "{\"email\":\"info@fixture.org\",\"title\":\"Fixture Home\",\"location\":\"ROOT\","
     "\"caption\":\"\"}\n"
     "{\"email\":\"docs@fixture.org\",\"title\":\"\",\"location\":\"ROOTdocs/\","
     "\"caption\":\"the docs team, \\\"editors\\\"\"}\n"
     "{\"email\":\"sales@fixture.org\",\"title\":\"Guide, \\\"part one\\\"\","
     "\"location\":\"ROOTdocs/guide.html\",\"caption\":\"\"}\n"
     "{\"email\":\"support@fixture.org\",\"title\":\"Guide, \\\"part one\\\"\","
     "\"location\":\"ROOTdocs/guide.html\",\"caption\":\"\"}\n"
     "{\"email\":\"faq.team@fixture.org\",\"title\":\"FAQ\",\"location\":"
     "\"ROOTdocs/faq.html\",\"caption\":\"\"}\n"},
};

// On stdout the lines end as other programs expect them: LF, except csv's CR LF. JSON lines end
// with LF in a file too.
std::string AsOnStdout(const std::string& format, const std::string& bytes) {
    // csv keeps CR LF on stdout as in the file, while the other forms get LF. jsonl already ends
    // its lines in LF, so the Replace leaves it unchanged.
    return format == "csv" ? bytes : Replace(bytes, "\r\n", "\n");
}

// Every format runs twice against the same fixture site. It runs once to stdout, and once with
// --output over an existing file, which must then hold exactly the file bytes, with mode 0600, as
// the folder's only entry.
TEST(CliOutput, EachFormatGivesTheExportOnStdoutWithUnixLineEndsAndExactlyInTheOutputFile) {
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
    ASSERT_GT(server.Port(), 0);
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    for (const FormatCase& c : kFormats) {
        // The table holds ROOT where the server's address goes, since the port is known only at
        // run time.
        const std::string expected = Replace(c.bytes, "ROOT", root);
        const std::string site = std::string("site --threads 1 --format ") + c.format + " ";
        CliRun run = RunCli(site + root);
        EXPECT_EQ(run.exitCode, 0) << c.format << ": " << run.out;
        EXPECT_EQ(run.out, AsOnStdout(c.format, expected)) << c.format;

        TempFolder folder;
        const fs::path file = folder.Path() / "results.txt";
        // Written first so the run has to replace an existing file, not just create one.
        WriteTestFile(file, "an older export that is replaced");
        run = RunCli(site + "--output '" + file.string() + "' " + root);
        EXPECT_EQ(run.exitCode, 0) << c.format << ": " << run.out;
        EXPECT_EQ(run.out, "") << c.format << ": no row goes to stdout";
        EXPECT_EQ(ReadTestFile(file), expected) << c.format;
        // 0600: read and write for the owner only.
        EXPECT_EQ(ModeOf(file), 0600u) << c.format;
        EXPECT_EQ(EntriesIn(folder.Path()), 1u) << c.format << ": no temporary file is left";
    }
}

// Each row of the files command has an empty title, and its location is the input file the address
// came from. csv is not in this table; the other forms print LF on stdout and write the exact
// bytes to the file.
TEST(CliOutput, FilesTakeEveryFormatAndTheOutputFileToo) {
    struct Row {
        const char* format;
        const char* bytes;
    };
    const Row rows[] = {
        {"lines",
         "Jane.Doe@Example.COM\r\nsales@shop.example.dev\r\nbob@mail.example.org\r\n"
         "new@other.net\r\n"},
        {"comma",
         "Jane.Doe@Example.COM,sales@shop.example.dev,bob@mail.example.org,"
         "new@other.net\r\n"},
        {"rows",
         "Jane.Doe@Example.COM\t\tcontacts.txt\t\r\nsales@shop.example.dev\t\tcontacts.txt\t\r\n"
         "bob@mail.example.org\t\tcontacts.txt\t\r\nnew@other.net\t\tmore.txt\t\r\n"},
        {"jsonl",
         "{\"email\":\"Jane.Doe@Example.COM\",\"title\":\"\",\"location\":\"contacts.txt\","
         "\"caption\":\"\"}\n"
         "{\"email\":\"sales@shop.example.dev\",\"title\":\"\",\"location\":\"contacts.txt\","
         "\"caption\":\"\"}\n"
         "{\"email\":\"bob@mail.example.org\",\"title\":\"\",\"location\":\"contacts.txt\","
         "\"caption\":\"\"}\n"
         "{\"email\":\"new@other.net\",\"title\":\"\",\"location\":\"more.txt\","
         "\"caption\":\"\"}\n"},
    };
    for (const Row& row : rows) {
        const std::string files = "contacts.txt more.txt";
        CliRun run = RunCli(std::string("files --format ") + row.format + " " + files);
        EXPECT_EQ(run.exitCode, 0) << row.format;
        EXPECT_EQ(run.out, AsOnStdout(row.format, row.bytes)) << row.format;
        TempFolder folder;
        const fs::path file = folder.Path() / "out.txt";
        run = RunCli(std::string("files --format ") + row.format + " --output '" + file.string() +
                     "' " + files);
        EXPECT_EQ(run.exitCode, 0) << row.format;
        EXPECT_EQ(run.out, "") << row.format;
        EXPECT_EQ(ReadTestFile(file), row.bytes) << row.format;
    }
}

// A folder entry's name may have 255 bytes; the temporary file beside FILE must fit too.
TEST(CliOutput, AnOutputFileWhoseNameHasUpTo255BytesIsWrittenAndReplaced) {
    const std::string bytes =
        "Jane.Doe@Example.COM\r\nsales@shop.example.dev\r\nbob@mail.example.org\r\n";
    // A name of length-4 'n' bytes plus ".txt" is length bytes long, e.g. 251 n and ".txt" for
    // 255, the most a folder entry may hold. The temporary file made beside it must still get a
    // name that fits.
    for (const std::size_t length : {std::size_t{247}, std::size_t{248}, std::size_t{255}}) {
        TempFolder folder;
        const fs::path file = folder.Path() / (std::string(length - 4, 'n') + ".txt");
        // Written new, then over the file the first run left.
        for (const char* run : {"new", "replaced"}) {
            const CliRun cli =
                RunCli("files --format lines --output '" + file.string() + "' contacts.txt");
            EXPECT_EQ(cli.exitCode, 0) << length << " " << run << ": " << cli.out;
            EXPECT_EQ(ReadTestFile(file), bytes) << length << " " << run;
            EXPECT_EQ(EntriesIn(folder.Path()), 1u) << length << ": no temporary file is left";
        }
    }
}

// Two targets that cannot be written: a path in a folder that does not exist, and a path that is a
// folder with a file inside. Each gives exit 1 and a Could not write message naming the path.
TEST(CliOutput, AFileThatCannotBeWrittenExitsOneAndLeavesTheOldFile) {
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
    ASSERT_GT(server.Port(), 0);
    const std::string root = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    TempFolder folder;
    const fs::path inMissingFolder = folder.Path() / "missing" / "out.csv";
    const fs::path folderInTheWay = folder.Path() / "taken.csv";
    fs::create_directory(folderInTheWay);
    WriteTestFile(folderInTheWay / "inside.txt", "kept");
    for (const fs::path& file : {inMissingFolder, folderInTheWay}) {
        const CliRun run =
            RunCli("site --depth 0 --format comma --output '" + file.string() + "' " + root);
        EXPECT_EQ(run.exitCode, 1) << file;
        EXPECT_NE(run.out.find("tolvane-cli: Could not write \"" + file.string() + "\": "),
                  std::string::npos)
            << run.out;
    }
    EXPECT_EQ(ReadTestFile(folderInTheWay / "inside.txt"), "kept");
    // Only taken.csv remains: no missing folder was created and no temporary file is left.
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);

    // A write that the disk stops part way (a file size limit stands for a full disk).
    const fs::path old = folder.Path() / "old.csv";
    WriteTestFile(old, "old rows\r\n");
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "person" + std::to_string(i) + "@many.example.org\n";
    WriteTestFile(folder.Path() / "many.txt", many);
    // With trap '' XFSZ, the shell and the CLI it starts ignore the file size signal, so a write
    // past the limit fails with an error instead of ending the process. ulimit -f 1 allows one
    // block, far less than the rows of 200 addresses.
    const CliRun run =
        testing::RunShell("trap '' XFSZ; ulimit -f 1; cd '" + folder.Path().string() +
                          "' && '" TOLVANE_CLI_PATH "' files --output old.csv many.txt");
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("Could not write \"old.csv\""), std::string::npos) << run.out;
    // The old file keeps its content, and the count of three shows that the partly written
    // temporary file was removed.
    EXPECT_EQ(ReadTestFile(old), "old rows\r\n");
    EXPECT_EQ(EntriesIn(folder.Path()), 3u) << "taken.csv, old.csv, many.txt";
}

TEST(CliOutput, ASearchOfWhichNoPageCouldBeFetchedLeavesTheOutputFile) {
    TempFolder folder;
    const fs::path file = folder.Path() / "results.csv";
    WriteTestFile(file, "earlier results\r\n");
    // No page comes back from this address, so the run exits 1 and the earlier results are left as
    // they were instead of being replaced by an empty export.
    const CliRun run = RunCli("site --output '" + file.string() + "' http://127.0.0.1:1/");
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(ReadTestFile(file), "earlier results\r\n");
}

}  // namespace
}  // namespace tolvane
