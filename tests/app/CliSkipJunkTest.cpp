// --skip-junk through each front end of tolvane-cli: a page read from a file, from a web
// archive and from a loopback site gives the same rows and the same summary on stderr, and with
// --keep-dropped the same dropped rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/CliRunner.h"
#include "app/FolderServer.h"
#include "storage/TempFolder.h"

namespace {

using tolvane::testing::CliRun;
using tolvane::testing::FolderServer;
using tolvane::testing::ReadTestFile;
using tolvane::testing::RunShell;
using tolvane::testing::TempFolder;
using tolvane::testing::WriteTestFile;

const std::string kPage =
    "<html><head><title>Contact</title></head><body>\n"
    "<p>Write to anna@firm.org or sales@corner.shop; the form shows name@domain.com and\n"
    "you@yourcompany.com.</p>\n"
    "<p>Docs at info@example.com, clone git@github.com:owner/repo.git, follow\n"
    "@ben@mastodon.social, see https://token@gitlab.com/x.</p>\n"
    "<script>key='0123456789abcdef0123456789abcdef@o1.ingest.sentry.io'</script>\n"
    "</body></html>\n";

// The rows that --skip-junk keeps, in the order the page gives them. They are compared unsorted,
// so that order is part of what is checked.
const std::string kRows = "anna@firm.org\nsales@corner.shop\n";
// All nine addresses, one per line in byte order, to compare with SortedLines of a plain run
// whatever order that run printed them in. The hex key sorts first because digits come before
// letters.
const std::string kAllRows =
    "0123456789abcdef0123456789abcdef@o1.ingest.sentry.io\nanna@firm.org\nben@mastodon.social\n"
    "git@github.com\ninfo@example.com\nname@domain.com\nsales@corner.shop\ntoken@gitlab.com\n"
    "you@yourcompany.com\n";
// The counts add up to the total, 2 + 1 + 1 + 1 + 1 + 1 = 7, which is the nine addresses less the
// two in kRows. The tests look for it, with a newline, anywhere in stderr.
const std::string kSummary =
    "Junk addresses: 7 dropped: 2 placeholder, 1 machine key, 1 reserved domain, 1 ssh path, "
    "1 handle, 1 url credential";

// One run's exit code, with stdout and stderr held apart, so a test can check the rows and the
// summary separately.
struct SplitRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Stderr goes to a file in the test's folder and is read back, while RunShell captures stdout. The
// braces group the command so the redirection applies to the CLI alone. Each call overwrites the
// same stderr.txt, which is why it is read before returning.
SplitRun RunSplit(const std::string& arguments, const TempFolder& folder) {
    const std::string errPath = (folder.Path() / "stderr.txt").string();
    const CliRun run =
        RunShell("{ '" TOLVANE_CLI_PATH "' " + arguments + " 2>'" + errPath + "'; }");
    return {run.exitCode, run.out, ReadTestFile(errPath)};
}

// Splits text after each newline, keeping the newline on each piece, then sorts the pieces
// byte-wise and joins them. Outputs with the same lines in any order compare equal: "b\na\n" gives
// "a\nb\n".
std::string SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at + 1));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    for (const std::string& line : lines)
        sorted += line;
    return sorted;
}

// Wraps a page in one uncompressed WARC/1.0 response record. The HTTP head and the page form the
// block, Content-Length counts exactly that block, and two CR LF pairs end the record.
std::string WarcOf(const std::string& uri, const std::string& page) {
    const std::string block = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + page;
    return "WARC/1.0\r\nWARC-Type: response\r\nWARC-Target-URI: " + uri +
           "\r\nContent-Length: " + std::to_string(block.size()) + "\r\n\r\n" + block + "\r\n\r\n";
}

// The command of one front end that reads kPage, without the options under test.
struct FrontEnd {
    const char* name;
    // Built from the shared folder and server, since the file paths and the port exist only once
    // the test has set them up.
    std::function<std::string(const TempFolder&, const FolderServer&)> command;
};

// Each front end runs on the same kPage twice, once plain and once with --skip-junk, so the filter
// is checked against that front end's own unfiltered rows.
TEST(CliSkipJunk, EveryFrontEndDropsTheSameJunkAndSaysWhy) {
    TempFolder folder;
    WriteTestFile((folder.Path() / "index.html").string(), kPage);
    WriteTestFile((folder.Path() / "page.warc").string(), WarcOf("http://s/contact", kPage));
    FolderServer server(folder.Path().string());
    // A port of zero or less means the server did not start, and the site front end would have
    // nothing to fetch.
    ASSERT_GT(server.Port(), 0);
    const FrontEnd frontEnds[] = {
        {"files",
         [](const TempFolder& f, const FolderServer&) {
             return "files '" + (f.Path() / "index.html").string() + "'";
         }},
        {"warc",
         [](const TempFolder& f, const FolderServer&) {
             return "warc '" + (f.Path() / "page.warc").string() + "'";
         }},
        {"site",
         [](const TempFolder&, const FolderServer& s) {
             // The rows must match those of the single file, so with --depth 0 the crawl may add
             // nothing beyond the root page.
             return "site --depth 0 http://127.0.0.1:" + std::to_string(s.Port()) + "/";
         }},
    };
    for (const FrontEnd& frontEnd : frontEnds) {
        // Names the front end in any failure from this pass of the loop.
        SCOPED_TRACE(frontEnd.name);
        const std::string command = frontEnd.command(folder, server);
        // Off, the rows are what they always were, and nothing is said about junk.
        const SplitRun plain = RunSplit(command + " --format lines", folder);
        // Sorted first, since without the option only the set of rows is fixed, not their order.
        EXPECT_EQ(SortedLines(plain.out), kAllRows);
        EXPECT_EQ(plain.err.find("Junk addresses"), std::string::npos) << plain.err;

        const SplitRun skipping = RunSplit(command + " --skip-junk --format lines", folder);
        EXPECT_EQ(skipping.exitCode, 0) << skipping.err;
        // Compared as printed, so the kept rows must come in page order, anna before sales.
        EXPECT_EQ(skipping.out, kRows);
        EXPECT_NE(skipping.err.find(kSummary + "\n"), std::string::npos) << skipping.err;
    }
}

// The reason each of kPage's junk addresses is dropped for, as the summary and the "dropped"
// member name it; the kept rows have none.
const std::map<std::string, std::string> kDroppedFor = {
    {"0123456789abcdef0123456789abcdef@o1.ingest.sentry.io", "machine key"},
    {"anna@firm.org", ""},
    {"ben@mastodon.social", "handle"},
    {"git@github.com", "ssh path"},
    {"info@example.com", "reserved domain"},
    {"name@domain.com", "placeholder"},
    {"sales@corner.shop", ""},
    {"token@gitlab.com", "url credential"},
    {"you@yourcompany.com", "placeholder"},
};

// The value of a string member of a JSON line ("" when the line has none).
std::string MemberOf(const std::string& line, const std::string& name) {
    // Matches only a string member written with no space after the colon. An absent member, or one
    // with another value type, gives the empty string, and that empty string is how kept rows
    // appear in kDroppedFor.
    const std::string key = "\"" + name + "\":\"";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return "";
    const std::size_t begin = at + key.size();
    return line.substr(begin, line.find('"', begin) - begin);
}

// Like SortedLines, but drops the newlines and keeps the order. A last line with no newline is
// still returned whole.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Runs each front end with and without --keep-dropped. The dropped rows can then be told apart
// from the kept ones, and the kept ones compared byte for byte with the filtered output.
TEST(CliKeepDropped, EveryFrontEndPrintsEachDroppedAddressOnceWithItsReason) {
    TempFolder folder;
    WriteTestFile((folder.Path() / "index.html").string(), kPage);
    WriteTestFile((folder.Path() / "page.warc").string(), WarcOf("http://s/contact", kPage));
    FolderServer server(folder.Path().string());
    ASSERT_GT(server.Port(), 0);
    const std::pair<const char*, std::string> commands[] = {
        {"files", "files '" + (folder.Path() / "index.html").string() + "'"},
        {"warc", "warc '" + (folder.Path() / "page.warc").string() + "'"},
        {"site", "site --depth 0 http://127.0.0.1:" + std::to_string(server.Port()) + "/"},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        const SplitRun skipping = RunSplit(command + " --skip-junk --format jsonl", folder);
        const SplitRun keeping =
            RunSplit(command + " --skip-junk --keep-dropped --format jsonl", folder);
        ASSERT_EQ(keeping.exitCode, 0) << keeping.err;
        std::map<std::string, std::string> seen;
        std::string keptLines;
        // Each JSONL line is one row. Its email keys the map, and its dropped member, or "" when
        // there is none, is the reason.
        for (const std::string& line : LinesOf(keeping.out)) {
            const std::string email = MemberOf(line, "email");
            // emplace fails on an email already seen, so an address printed twice fails here and
            // the line is shown.
            EXPECT_TRUE(seen.emplace(email, MemberOf(line, "dropped")).second) << line;
            // find and rfind agree only when the key occurs at most once; both are npos when it is
            // absent.
            EXPECT_EQ(line.find("\"dropped\""), line.rfind("\"dropped\"")) << line;
            // Lines with no dropped member are gathered in print order, to compare with the run
            // without --keep-dropped.
            if (line.find("\"dropped\"") == std::string::npos) keptLines += line + "\n";
        }
        // kDroppedFor holds every address of kPage, the two kept ones with an empty reason, so a
        // missing or extra row also fails.
        EXPECT_EQ(seen, kDroppedFor) << keeping.out;
        // The kept rows are the lines printed without the option, byte for byte and in order;
        // the dropped ones are still not counted.
        EXPECT_EQ(keptLines, skipping.out);
        EXPECT_NE(keeping.err.find(kSummary + "\n"), std::string::npos) << keeping.err;
    }
}

// A one-line page with one real address and one placeholder shows the exact row shape. The dropped
// row has the same members, in the same order, as a kept one, with dropped added last.
TEST(CliKeepDropped, ADroppedRowIsTheRowItWouldHaveBeenWithItsReasonLast) {
    TempFolder folder;
    const std::string path = (folder.Path() / "index.html").string();
    WriteTestFile(path, "<p>Write to anna@firm.org, not name@domain.com.</p>\n");
    const SplitRun run =
        RunSplit("files '" + path + "' --skip-junk --keep-dropped --format jsonl", folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // With no <title> the title member is empty, and location is the path given on the command
    // line.
    EXPECT_EQ(run.out, "{\"email\":\"anna@firm.org\",\"title\":\"\",\"location\":\"" + path +
                           "\",\"caption\":\"\"}\n"
                           "{\"email\":\"name@domain.com\",\"title\":\"\",\"location\":\"" +
                           path + "\",\"caption\":\"\",\"dropped\":\"placeholder\"}\n");
}

// Each refused combination must fail before any row is printed: exit code 2, empty stdout and
// exactly one message on stderr.
TEST(CliKeepDropped, IsRefusedWhereItHasNoPlaceToPrintTheReason) {
    TempFolder folder;
    const std::string page = "'" + (folder.Path() / "index.html").string() + "'";
    WriteTestFile((folder.Path() / "index.html").string(), kPage);
    const std::string outputFile = (folder.Path() / "out.jsonl").string();
    // Shared by four cases. The same message comes whether --skip-junk is missing or the format is
    // csv (the default), lines or rows.
    const std::string needs =
        "tolvane-cli: option --keep-dropped: needs --skip-junk and --format jsonl\n";
    const struct {
        const char* name;
        std::string arguments;
        std::string message;
    } cases[] = {
        {"without --skip-junk", "files " + page + " --keep-dropped --format jsonl", needs},
        {"csv by default", "files " + page + " --skip-junk --keep-dropped", needs},
        {"lines", "files " + page + " --skip-junk --keep-dropped --format lines", needs},
        {"rows of a web archive", "warc " + page + " --skip-junk --keep-dropped --format rows",
         needs},
        {"into an output file",
         "files " + page + " --skip-junk --keep-dropped --format jsonl --output '" + outputFile +
             "'",
         "tolvane-cli: option --keep-dropped: prints to stdout, not with --output\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const SplitRun run = RunSplit(row.arguments, folder);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, row.message);
    }
    // Checked after all the cases, so no refused run, including the one that names this file, has
    // created it.
    EXPECT_FALSE(std::filesystem::exists(outputFile));
}

// Looks for each option in the general list, with two leading spaces and a trailing space. It
// looks again in the first 300 characters from the warc options heading.
TEST(CliSkipJunk, HelpNamesTheOptionForEveryCommandThatFindsAddresses) {
    TempFolder folder;
    const SplitRun help = RunSplit("--help", folder);
    EXPECT_NE(help.out.find("  --skip-junk "), std::string::npos);
    // The help text from the warc options heading to the end; its first 300 characters must name
    // both options.
    const std::string warcLine = help.out.substr(help.out.find("Options of warc"));
    EXPECT_NE(warcLine.substr(0, 300).find("--skip-junk"), std::string::npos) << warcLine;
    EXPECT_NE(help.out.find("  --keep-dropped "), std::string::npos);
    EXPECT_NE(warcLine.substr(0, 300).find("--keep-dropped"), std::string::npos) << warcLine;
}

}  // namespace
