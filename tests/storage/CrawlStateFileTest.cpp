#include "storage/CrawlStateFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "TempFolder.h"

namespace tolvane {
namespace {

using namespace std::string_literals;
using testing::ModeOf;
using testing::NamesIn;
using testing::ReadTestFile;
using testing::TempFolder;
using testing::WriteTestFile;

// FNV-1a over 64 bits as hex, worked out here again so that the file is checked against the
// documented checksum rather than against the code that writes it.
std::string Fnv1a64Hex(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    char text[17] = {};
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string WithChecksum(const std::string& body) {
    return body + "checksum " + Fnv1a64Hex(body) + "\n";
}

CrawlState SmallState() {
    CrawlState state;
    state.mode = "site";
    state.identity = "site http://example.org/ depth=2";
    state.settings = {"depth=2", "threads=10"};
    state.queue = {"1!http://example.org/a", "2!http://example.org/b"};
    state.visited = {"http://example.org/"};
    state.emails = {"info@example.org"};
    state.pagesDone = 1;
    return state;
}

// The state a file holds, failing the test with the message when it holds none.
CrawlState Loaded(const std::filesystem::path& path) {
    std::variant<CrawlState, std::string> loaded = LoadCrawlState(path);
    if (const auto* message = std::get_if<std::string>(&loaded)) {
        ADD_FAILURE() << *message;
        return {};
    }
    return std::get<CrawlState>(std::move(loaded));
}

TEST(CrawlStateFile, WritesTheDocumentedFormat) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "crawl.state";
    CrawlState state = SmallState();
    state.identity = "a\\b\nc\rd"s + '\0' + "e";
    state.settings = {"", "=x"};
    ASSERT_FALSE(SaveCrawlState(path, state).has_value());
    const std::string body =
        "tolvane-crawl-state 1\n"
        "mode site\n"
        "identity a\\\\b\\nc\\rd\\0e\n"
        "pages-done 1\n"
        "settings 2\n"
        "=\n"
        "==x\n"
        "queue 2\n"
        "=1!http://example.org/a\n"
        "=2!http://example.org/b\n"
        "visited 1\n"
        "=http://example.org/\n"
        "emails 1\n"
        "=info@example.org\n";
    EXPECT_EQ(ReadTestFile(path), WithChecksum(body));
}

TEST(CrawlStateFile, SavedStatesLoadBackExactly) {
    CrawlState awkward = SmallState();
    awkward.mode = "keywords";
    awkward.identity = "line one\nline two\r\n"s + '\0' + "\\n is not a line break";
    awkward.settings = {"", "=", "key=value with = inside", "settings 3", "checksum 0123"};
    awkward.queue = {"0!http://bücher.example/straße?q=日本語", "3!http://a/\\", "\\0\\n\\\\"};
    awkward.visited = {"", " leading and trailing spaces ", "tab\there", "\x01\x7f\xff\xfe"};
    awkward.emails = {"jürgen@exämple.org", "\n", "\r", "\\", std::string(1, '\0')};
    awkward.pagesDone = UINT64_MAX;

    CrawlState empty;
    empty.mode = "list";

    CrawlState large;
    large.mode = "site";
    large.identity = "site http://example.org/";
    for (int i = 0; i < 100000; ++i) {
        large.queue.push_back("3!http://example.org/page/" + std::to_string(i));
        large.visited.push_back("http://example.org/seen/" + std::to_string(i));
        if (i % 10 == 0) large.emails.push_back("user" + std::to_string(i) + "@example.org");
    }
    large.pagesDone = 100000;

    struct Row {
        const char* name;
        CrawlState state;
    };
    const Row rows[] = {
        {"awkward values", awkward}, {"no entries at all", empty}, {"100,000 entries", large}};
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "crawl.state";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(SaveCrawlState(path, row.state).has_value());
        EXPECT_EQ(Loaded(path), row.state);
        EXPECT_EQ(ModeOf(path), 0600u);
        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"crawl.state"})
            << "a temporary file was left";
    }
}

TEST(CrawlStateFile, ReplacesAFileOfAnotherModeWithAPrivateOne) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "crawl.state";
    WriteTestFile(path, "old");
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    ASSERT_FALSE(SaveCrawlState(path, SmallState()).has_value());
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(Loaded(path), SmallState());
}

// Replaces the first occurrence of from by to, failing the test when there is none.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no '" << from << "' in the file";
        return text;
    }
    return text.replace(at, from.size(), to);
}

// The text without its last line.
std::string WithoutLastLine(const std::string& text) {
    return text.substr(0, text.rfind('\n', text.size() - 2) + 1);
}

TEST(CrawlStateFile, DamagedFilesGiveAMessageNamingFileAndFaultAndNoState) {
    TempFolder folder;
    const std::filesystem::path good = folder.Path() / "good.state";
    ASSERT_FALSE(SaveCrawlState(good, SmallState()).has_value());
    const std::string text = ReadTestFile(good);
    const std::size_t secondLine = text.find('\n') + 1;

    struct Row {
        const char* name;
        std::function<std::string(const std::string&)> damage;
        const char* reason;  // part of the message
    };
    const Row rows[] = {
        {"empty file", [](const std::string&) { return ""s; }, "the file is empty"},
        {"another magic",
         [](const std::string& t) { return Replaced(t, "tolvane-crawl-state", "tolvane-state"); },
         "not a crawl state file"},
        {"a picture", [](const std::string&) { return "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s; },
         "not a crawl state file"},
        {"a long first line without a break",
         [](const std::string&) { return std::string(100000, 'x'); }, "not a crawl state file"},
        {"unknown version",
         [](const std::string& t) {
             return Replaced(t, "tolvane-crawl-state 1", "tolvane-crawl-state 2");
         },
         "format '2' is unknown; this program reads version 1"},
        {"a byte changed",
         [](const std::string& t) { return Replaced(t, "info@example.org", "info@exbmple.org"); },
         "line 15: checksum mismatch"},
        {"cut inside a line",
         [&](const std::string& t) { return t.substr(0, t.find("example.org/b")); },
         "the last line (10) has no line break: the file is cut short"},
        {"cut after the first line", [&](const std::string& t) { return t.substr(0, secondLine); },
         "ends after line 1, before the line of its mode: it is cut short"},
        {"cut inside a list", [](const std::string& t) { return t.substr(0, t.find("=2!")); },
         "ends after line 9, before 1 more entries of 'queue': it is cut short"},
        {"no checksum line", WithoutLastLine,
         "ends after line 14, before its checksum line: it is cut short"},
        {"the checksum line's break missing",
         [](const std::string& t) { return t.substr(0, t.size() - 1); },
         "the last line (15) has no line break"},
        {"a count far beyond the file",
         [](const std::string& t) { return Replaced(t, "queue 2", "queue 999999999999999999"); },
         "line 11: expected another of the entries of 'queue' (999999999999999997 to come)"},
        {"a count that is no number",
         [](const std::string& t) { return Replaced(t, "queue 2", "queue two"); },
         "line 8: 'queue' announces 'two' entries, which is no count"},
        {"a list left out",
         [](const std::string& t) { return Replaced(t, "visited 1\n=http://example.org/\n", ""); },
         "line 11: expected 'visited COUNT', found 'emails 1'"},
        {"an entry removed",
         [](const std::string& t) { return Replaced(t, "=2!http://example.org/b\n", ""); },
         "line 10: expected another of the entries of 'queue' (1 to come), found 'visited 1'"},
        {"an entry added",
         [](const std::string& t) { return Replaced(t, "visited 1\n", "visited 1\n=x\n"); },
         "line 13: expected 'emails COUNT', found '=http://example.org/'"},
        {"a CR injected",
         [](const std::string& t) { return Replaced(t, "example.org/a", "exam\rple.org/a"); },
         "line 9: a carriage return (CR) inside the line"},
        {"a NUL injected", [](const std::string& t) { return Replaced(t, "info@", "in\0fo@"s); },
         "line 14: a zero byte (NUL) inside the line"},
        {"an LF injected into an entry",
         [](const std::string& t) { return Replaced(t, "example.org/a", "exam\nple.org/a"); },
         "line 10: expected another of the entries of 'queue' (1 to come), found 'ple.org/a'"},
        {"an LF injected into the identity",
         [](const std::string& t) { return Replaced(t, "depth=2\n", "de\npth=2\n"); },
         "line 4: expected 'pages-done ...', found 'pth=2'"},
        {"a backslash that starts no escape",
         [](const std::string& t) { return Replaced(t, "example.org/a", "example.org\\a"); },
         "line 9: a backslash that starts no escape"},
        {"an unknown mode",
         [](const std::string& t) { return Replaced(t, "mode site", "mode web"); },
         "line 2: the mode 'web' is none of site, list and keywords"},
        {"a malformed checksum line",
         [](const std::string& t) { return WithoutLastLine(t) + "checksum 12345\n"; },
         "line 15: expected 'checksum' and 16 hexadecimal digits, found 'checksum 12345'"},
        {"text after the checksum line", [](const std::string& t) { return t + "=more\n"; },
         "line 16: more text after the checksum line"},
    };
    const std::filesystem::path path = folder.Path() / "damaged.state";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteTestFile(path, row.damage(text));
        const std::variant<CrawlState, std::string> loaded = LoadCrawlState(path);
        const auto* message = std::get_if<std::string>(&loaded);
        ASSERT_NE(message, nullptr) << "a damaged file gave a state";
        EXPECT_TRUE(message->starts_with(path.string() + ": ")) << *message;
        EXPECT_NE(message->find(row.reason), std::string::npos) << *message;
    }
}

TEST(CrawlStateFile, MissingOrUnreadableFilesGiveAMessage) {
    TempFolder folder;
    const std::filesystem::path missing = folder.Path() / "none.state";
    const auto loaded = LoadCrawlState(missing);
    ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
    EXPECT_EQ(std::get<std::string>(loaded), missing.string() + ": no such file");

    const auto folderLoaded = LoadCrawlState(folder.Path());
    ASSERT_TRUE(std::holds_alternative<std::string>(folderLoaded));
    EXPECT_TRUE(std::get<std::string>(folderLoaded).starts_with(folder.Path().string() + ": "));
}

TEST(CrawlStateFile, ValuesTooLongForALineAreRefusedAndSuchLinesAreDamage) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "crawl.state";
    ASSERT_FALSE(SaveCrawlState(path, SmallState()).has_value());
    const std::string before = ReadTestFile(path);

    // Half the limit in line breaks is too long once each is escaped as two bytes.
    CrawlState state = SmallState();
    state.visited.push_back(std::string(kLongestCrawlStateLine / 2 + 1, '\n'));
    const std::optional<StorageError> error = SaveCrawlState(path, state);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->target, path.string());
    EXPECT_EQ(error->reason, "a value of 'visited' is longer than 16 MiB once escaped");
    EXPECT_EQ(ReadTestFile(path), before);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"crawl.state"});

    // Just within the limit it is kept.
    state.visited.back() = std::string(kLongestCrawlStateLine - 1, 'v');
    ASSERT_FALSE(SaveCrawlState(path, state).has_value());
    EXPECT_EQ(Loaded(path), state);

    const std::string longLine = "=" + std::string(kLongestCrawlStateLine, 'v') + "\n";
    const std::string start =
        "tolvane-crawl-state 1\nmode site\nidentity x\npages-done 0\nsettings 1\n";
    WriteTestFile(path, WithChecksum(start + longLine + "queue 0\nvisited 0\nemails 0\n"));
    const auto loaded = LoadCrawlState(path);
    ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
    EXPECT_EQ(std::get<std::string>(loaded), path.string() + ": line 6 is longer than 16 MiB");
}

TEST(CrawlStateFile, AStateWithAnUnknownModeIsNotSaved) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "crawl.state";
    CrawlState state = SmallState();
    state.mode = "files";
    const std::optional<StorageError> error = SaveCrawlState(path, state);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(),
              path.string() + ": the mode 'files' is none of site, list and keywords");
    EXPECT_TRUE(NamesIn(folder.Path()).empty());
}

TEST(CrawlStateFile, FailedSaveLeavesTheOldFileIntact) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "crawl.state";
    ASSERT_FALSE(SaveCrawlState(path, SmallState()).has_value());
    const std::string before = ReadTestFile(path);
    CrawlState bigger = SmallState();
    bigger.visited.assign(10000, "http://example.org/a-page-that-was-fetched");

    // A file size limit makes the write fail part way, as a full disk would.
    struct sigaction ignore {};
    struct sigaction saved {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &saved), 0);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit savedLimit = limit;
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::optional<StorageError> error = SaveCrawlState(path, bigger);
    ::setrlimit(RLIMIT_FSIZE, &savedLimit);
    ::sigaction(SIGXFSZ, &saved, nullptr);

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->target, path.string());
    EXPECT_EQ(ReadTestFile(path), before);
    EXPECT_EQ(Loaded(path), SmallState());
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"crawl.state"});
}

TEST(CrawlStateFile, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "crawl.state";
    ASSERT_FALSE(SaveCrawlState(path, SmallState()).has_value());
    const std::string before = ReadTestFile(path);
    std::filesystem::permissions(folder.Path(), std::filesystem::perms(0500));
    CrawlState changed = SmallState();
    changed.pagesDone = 2;
    const std::optional<StorageError> error = SaveCrawlState(path, changed);
    std::filesystem::permissions(folder.Path(), std::filesystem::perms(0700));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->target, path.string());
    EXPECT_EQ(ReadTestFile(path), before);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"crawl.state"});
}

// A state may take the place of nothing, of an empty file or of an older state, never of
// another file.
TEST(CrawlStateFile, OnlyNothingAnEmptyFileOrAStateMayBeReplaced) {
    TempFolder folder;
    const std::filesystem::path state = folder.Path() / "crawl.state";
    ASSERT_FALSE(SaveCrawlState(state, SmallState()).has_value());
    std::string damaged = ReadTestFile(state);
    damaged[damaged.size() / 2] ^= 1;
    struct Row {
        const char* name;
        std::optional<std::string> bytes;  // nothing: the path is made by the row itself
        std::filesystem::path path;
        std::optional<std::string> refusal;
    };
    const Row rows[] = {
        {"nothing there", std::nullopt, folder.Path() / "new.state", std::nullopt},
        {"a path through a missing folder", std::nullopt, folder.Path() / "no" / "x.state",
         std::nullopt},
        {"a path through a file", std::nullopt, state / "x.state", std::nullopt},
        {"an empty file", "", folder.Path() / "empty", std::nullopt},
        {"a crawl state", std::nullopt, state, std::nullopt},
        {"a damaged crawl state", damaged, folder.Path() / "damaged.state", std::nullopt},
        {"a state of another version", "tolvane-crawl-state 2\n", folder.Path() / "v2.state",
         std::nullopt},
        {"a list of addresses", "http://example.org/\n", folder.Path() / "urls.txt",
         "not a crawl state file"},
        {"the start of the first line alone", "tolvane-crawl", folder.Path() / "short",
         "not a crawl state file"},
        {"the name without its space", "tolvane-crawl-stateX 1\n", folder.Path() / "other",
         "not a crawl state file"},
        {"a folder", std::nullopt, folder.Path(), "Is a directory"},
        {"a device", std::nullopt, "/dev/null", "not a regular file"},
    };
    for (const Row& row : rows) {
        if (row.bytes) WriteTestFile(row.path, *row.bytes);
        const std::string before = row.bytes ? ReadTestFile(row.path) : std::string();
        EXPECT_EQ(CrawlStateReplacementRefusal(row.path), row.refusal) << row.name;
        if (row.bytes) {
            EXPECT_EQ(ReadTestFile(row.path), before) << row.name << ": left as it was";
        }
    }
}

}  // namespace
}  // namespace tolvane
