/*
 * Tests the merge command, run through a shell inside a temporary folder with stderr sent to a
 * file, so stdout and stderr can be compared apart. The inputs are CSV results files. The tests
 * check that rows are kept once per e-mail address, without regard to letter case, with the first
 * row met winning across files. Lines that cannot be read are named by file and line number while
 * the rest still count. Each --format is checked when written with --output, and options that
 * merge does not take are refused with exit code 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CliRunner.h"
#include "storage/TempFolder.h"

namespace {

using tolvane::testing::CliRun;
using tolvane::testing::ReadTestFile;
using tolvane::testing::RunShell;
using tolvane::testing::TempFolder;
using tolvane::testing::WriteTestFile;

struct SplitRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The cd makes file names in the arguments, --output included, resolve inside the folder. errPath
// is absolute, so the 2> redirect still reaches it after the cd, and run.out keeps only stdout.
SplitRun RunMerge(const std::string& arguments, const TempFolder& folder) {
    const std::string errPath = (folder.Path() / "stderr.txt").string();
    const CliRun run =
        RunShell("{ cd '" + folder.Path().string() + "' && '" TOLVANE_CLI_PATH "' merge " +
                 arguments + " 2>'" + errPath + "'; }");
    return {run.exitCode, run.out, ReadTestFile(errPath)};
}

TEST(CliMerge, KeepsTheFirstRowOfEachAddressAcrossFilesAndNamesBadLines) {
    struct File {
        const char* name;
        std::string text;
    };
    struct Case {
        const char* name;
        std::vector<File> files;
        std::string options;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"duplicates within and across files, the first row wins",
         {{"a.csv",
           "one@x.org,A,http://a/,,\r\ntwo@x.org,A,http://a/,cap,\r\none@x.org,A2,http://a/"
           "2,,\r\n"},
          {"b.csv", "two@x.org,B,http://b/,,\r\nthree@x.org,B,http://b/,,\r\n"}},
         "",
         "one@x.org,A,http://a/,,\r\ntwo@x.org,A,http://a/,cap,\r\nthree@x.org,B,http://b/,,\r\n",
         ""},
        {"addresses that differ in letter case are one address, spelled as first met",
         {{"a.csv", "Boss@Example.ORG,T,L,,\r\n"},
          {"b.csv", "boss@example.org,U,M,,\r\nBOSS@x.org,U,M,,\r\n"}},
         "--format lines",
         "Boss@Example.ORG\nBOSS@x.org\n",
         ""},
        {"quoted fields and guarded titles come out as they went in",
         {{"a.csv", "a@x.org,\"Guide, \"\"one\"\"\",http://a/,\"'=1+1\",\r\n"}},
         "--format rows",
         "a@x.org\tGuide, \"one\"\thttp://a/\t=1+1\n",
         ""},
        {"bad lines are named with their file and number, and the rest still counts",
         {{"a.csv", "a@x.org,T,L,,\r\nnot a result\r\nb@x.org,\"T,L,,\r\nc@x.org,T,L,,\r\n"}},
         "--format lines",
         "a@x.org\nc@x.org\n",
         "tolvane-cli: a.csv: line 2 is not a results line (not the four fields of a result)\n"
         "tolvane-cli: a.csv: line 3 is not a results line (a quote that is never closed)\n"},
        {"the comma separated form",
         {{"a.csv", "a@x.org,T,L,,\r\n"}, {"b.csv", "b@x.org,T,L,,\r\nA@X.org,T,L,,\r\n"}},
         "--format comma",
         "a@x.org,b@x.org\n",
         ""},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so no input file or stderr.txt of an earlier case is read.
        TempFolder folder;
        std::string names;
        // Files are named in the order listed, which matters because the first row of an address
        // wins.
        for (const File& file : c.files) {
            WriteTestFile(folder.Path() / file.name, file.text);
            names += std::string(" ") + file.name;
        }
        const SplitRun run = RunMerge(c.options + names, folder);
        EXPECT_EQ(run.exitCode, 0) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
    }
}

TEST(CliMerge, CountsBadLinesBeyondThoseItNamesAndWritesTheOutputFile) {
    TempFolder folder;
    std::string text = "first@x.org,T,L,,\r\n";
    for (int i = 0; i < 25; ++i)
        text += "garbage line\r\n";
    text += "last@x.org,T,L,,\r\n";
    WriteTestFile(folder.Path() / "a.csv", text);
    const SplitRun run = RunMerge("--output merged.csv a.csv missing.csv", folder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadTestFile(folder.Path() / "merged.csv"),
              "first@x.org,T,L,,\r\nlast@x.org,T,L,,\r\n");
    std::string err;
    for (int line = 2; line <= 11; ++line) {
        err += "tolvane-cli: a.csv: line " + std::to_string(line) +
               " is not a results line (not the four fields of a result)\n";
    }
    err +=
        "tolvane-cli: a.csv: 25 lines in all are not results lines and were passed over\n"
        "tolvane-cli: cannot read 'missing.csv': no such file\n";
    EXPECT_EQ(run.err, err);
}

// The title "T\tab" holds a tab: csv quotes it, and rows turns it into a space so the
// tab-separated columns stay intact. In the file, every form ends its lines with CR LF.
TEST(CliMerge, WritesEachFormToTheOutputFileAsTheSaveMenuDoes) {
    TempFolder folder;
    WriteTestFile(folder.Path() / "a.csv", "a@x.org,T\tab,L,,\r\nb@x.org,T,L,C,\r\n");
    struct Row {
        const char* format;
        std::string written;
    };
    const Row rows[] = {
        {"csv", "a@x.org,\"T\tab\",L,,\r\nb@x.org,T,L,C,\r\n"},
        {"lines", "a@x.org\r\nb@x.org\r\n"},
        {"comma", "a@x.org,b@x.org\r\n"},
        {"rows", "a@x.org\tT ab\tL\t\r\nb@x.org\tT\tL\tC\r\n"},
    };
    for (const Row& row : rows) {
        const SplitRun run =
            RunMerge(std::string("--format ") + row.format + " --output out a.csv", folder);
        EXPECT_EQ(run.exitCode, 0) << row.format;
        EXPECT_EQ(run.out + run.err, "") << row.format;
        EXPECT_EQ(ReadTestFile(folder.Path() / "out"), row.written) << row.format;
    }
    // A path inside a folder that does not exist fails with exit 1 and the system's error text
    // after the quoted name.
    const SplitRun run = RunMerge("--output no-such-folder/out a.csv", folder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "tolvane-cli: Could not write \"no-such-folder/out\": No such file or directory\n");
}

// Options such as --threads and --content-any are refused, as is a merge without a file; each
// refusal exits 2 and points at the command's help.
TEST(CliMerge, WantsAFileAndTakesOnlyTheOptionsOfTheResultsForm) {
    struct Row {
        const char* arguments;
        std::string fault;
    };
    const Row rows[] = {
        {"merge", "merge needs a FILE"},
        {"merge --threads 3 a.csv", "unknown option '--threads'"},
        {"merge --content-any x a.csv", "unknown option '--content-any'"},
    };
    for (const Row& row : rows) {
        const CliRun run = tolvane::testing::RunCli(row.arguments);
        EXPECT_EQ(run.exitCode, 2) << row.arguments;
        EXPECT_EQ(run.out, "tolvane-cli: " + row.fault + "; try 'tolvane-cli merge --help'\n")
            << row.arguments;
    }
}

}  // namespace
