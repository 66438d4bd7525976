// The local file search as a run of the engine: line by line on the timer, stop and continue,
// the binary option and files read in chunks.
#include "engine/FileRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFakes.h"
#include "engine/SearchEngine.h"
#include "storage/TempFolder.h"

namespace tolvane {
namespace {

using testing::FakeClock;
using testing::FakeNetwork;
using testing::FakeTimers;
using testing::FakeView;

class FileRunTest : public ::testing::Test, protected testing::EngineRig {
  protected:
    FileRunTest() {
        view.options.activeTab = SearchTab::Files;
        view.onStatus = [this](StatusPanel panel, const std::string& text) {
            if (panel == StatusPanel::Pages) pagesTexts.push_back(text);
            if (onPages && panel == StatusPanel::Pages) onPages(text);
        };
    }

    std::string File(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder.Path() / name;
        testing::WriteTestFile(path, bytes);
        return path.string();
    }

    // The file run's timer: the engine makes it last, after the fetch slots' stall check.
    // The engine makes the stall check first, then the file run's step timer.
    testing::FakeTimer& RunTimer() { return *timers.timers.at(1); }

    // Lets the event loop run until the file run stops its timer; the number of steps taken.
    int RunSteps() {
        int steps = 0;
        while (RunTimer().Active() && steps < 10000) {
            RunTimer().Fire();
            ++steps;
        }
        return steps;
    }

    testing::TempFolder folder;
    std::vector<std::string> pagesTexts;
    std::function<void(const std::string&)> onPages;
};

TEST_F(FileRunTest, LinesNamingNoFileArePassedOverAndTheStatusShowsTheLineNumber) {
    const std::string first = File("first.txt", "Write to ann@site.org.");
    const std::string third = File("third.html", "<p>bob@site.org and ann@site.org</p>");
    view.options.files.fileList = {first, (folder.Path() / "missing.txt").string(), third,
                                   folder.Path().string(), ""};

    engine.StartSearch(view.options);
    EXPECT_EQ(engine.Mode(), SearchMode::FileSearch);
    EXPECT_TRUE(view.finished.empty()) << "Start returns before the files are read";
    EXPECT_EQ(results.RowCount(), 0u);

    RunSteps();
    EXPECT_EQ(pagesTexts, (std::vector<std::string>{"Files: 1", "Files: 3"}));
    EXPECT_EQ(results.Rows(), (std::vector<ResultRow>{{"ann@site.org", "", first, ""},
                                                      {"bob@site.org", "", third, ""}}));
    EXPECT_EQ(view.status[StatusPanel::Location], third);
    EXPECT_EQ(view.status[StatusPanel::Emails], "E-mails: 2");
    EXPECT_EQ(view.finished, (std::vector<std::string>{SearchEngine::kFinishedMessage}));
    EXPECT_EQ(view.runStates, (std::vector<RunState>{RunState::Running, RunState::Idle}));
    EXPECT_EQ(engine.FinishCount(), 1);
    EXPECT_FALSE(RunTimer().Active());
    EXPECT_EQ(view.filesRead, (std::vector<std::string>{first, third}));
    ASSERT_EQ(view.outcomes.size(), 1u);
    EXPECT_EQ(view.outcomes[0].kind, SearchOutcome::Kind::Finished);
    EXPECT_EQ(view.outcomes[0].counts, (SearchCounts{0, 2, 2, 0, 5}));
}

TEST_F(FileRunTest, StopEndsAfterTheFileInHandAndContinueStartsOverWithoutANotice) {
    view.options.files.fileList = {File("1.txt", "one@site.org"), File("2.txt", "two@site.org"),
                                   File("3.txt", "three@site.org one@site.org")};
    onPages = [this](const std::string& text) {
        if (text == "Files: 2") engine.PauseSearch();
    };
    engine.StartSearch(view.options);
    RunSteps();
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"one@site.org", "two@site.org"}))
        << "the file in hand when Stop came is read to its end, the next one not at all";
    EXPECT_TRUE(view.finished.empty());
    EXPECT_EQ(view.runStates.back(), RunState::Paused) << "the second button serves as Continue";
    EXPECT_EQ(engine.FinishCount(), 1);
    EXPECT_FALSE(RunTimer().Active());
    EXPECT_TRUE(view.outcomes.empty()) << "a stopped run may be continued";

    onPages = nullptr;
    pagesTexts.clear();
    engine.ContinueSearch(view.options);
    RunSteps();
    EXPECT_EQ(pagesTexts, (std::vector<std::string>{"Files: 1", "Files: 2", "Files: 3"}));
    EXPECT_EQ(RowEmails(),
              (std::vector<std::string>{"one@site.org", "two@site.org", "three@site.org"}));
    EXPECT_TRUE(view.finished.empty()) << "the stopped run counted already";
    EXPECT_EQ(view.runStates.back(), RunState::Idle);
    EXPECT_EQ(engine.FinishCount(), 2);
    ASSERT_EQ(view.outcomes.size(), 1u) << "the search ends once, at the end of the continued run";
    EXPECT_EQ(view.outcomes[0].kind, SearchOutcome::Kind::Finished);
    EXPECT_EQ(view.outcomes[0].counts, (SearchCounts{0, 3, 3, 0, 3}));

    // A new Start counts from 0 again and ends with the notice.
    view.options.filters.onNewSearch = OnNewSearch::ClearResults;
    engine.StartSearch(view.options);
    RunSteps();
    EXPECT_EQ(view.finished.size(), 1u);
    EXPECT_EQ(RowEmails().size(), 3u);
    EXPECT_EQ(view.outcomes.size(), 2u);
}

TEST_F(FileRunTest, BinaryOptionCutsAtTheFirstZeroByteOrScansTheWholeFile) {
    std::string wide;
    for (char c : std::string("mail wide@site.org")) {
        wide += c;
        wide += '\0';
    }
    struct Row {
        const char* name;
        std::string bytes;
        bool skipBinary;
        std::vector<std::string> emails;
    };
    const Row rows[] = {
        {"zero before, skipped", std::string("GIF\0\x01 hid@site.org", 18), true, {}},
        {"zero before, scanned",
         std::string("GIF\0\x01 hid@site.org", 18),
         false,
         {"hid@site.org"}},
        {"zero glued to both sides",
         std::string("\0glued@site.org\0", 16),
         false,
         {"glued@site.org"}},
        {"zero after, skipped",
         std::string("pre@site.org\0post@site.org", 26),
         true,
         {"pre@site.org"}},
        {"no zero, skipped", "plain@site.org", true, {"plain@site.org"}},
        {"16-bit text, skipped", wide, true, {}},
        {"16-bit text, scanned", wide, false, {}},
    };
    view.options.filters.onNewSearch = OnNewSearch::ClearResults;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.options.files.fileList = {File("f.bin", row.bytes)};
        view.options.files.skipBinaryFiles = row.skipBinary;
        results.ClearResults();
        engine.StartSearch(view.options);
        RunSteps();
        EXPECT_EQ(RowEmails(), row.emails);
    }
}

TEST_F(FileRunTest, LargeFileIsReadInStepsAndAnAddressAcrossAChunkBoundaryIsFoundWhole) {
    constexpr std::size_t kChunk = FileChunkReader::kChunkSize;
    std::string text(kChunk - 9, ' ');
    text += "straddle@mail.site.org ";  // the first chunk ends in "straddle@"
    text += std::string(kChunk, 'x') + " end@site.org";
    view.options.files.fileList = {File("big.txt", text)};
    // Every step finds its time spent after one piece of work.
    clock.advancePerReading = FileRun::kStepBudgetMs;
    engine.StartSearch(view.options);
    const int steps = RunSteps();
    EXPECT_GE(steps, 4) << "open, three chunks, end: the event loop had its turns between them";
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"straddle@mail.site.org", "end@site.org"}));
    EXPECT_EQ(view.finished.size(), 1u);
}

// What stands before an address at the end of one chunk still decides how the address that
// begins the next chunk is read.
TEST_F(FileRunTest, AnEscapeOrALetterBeforeAnAddressInTheChunkBeforeIsNoPartOfIt) {
    constexpr std::size_t kChunk = FileChunkReader::kChunkSize;
    std::string text(kChunk - 1, ' ');
    text += "%20info@site.org";  // the first chunk ends in "%"
    text += std::string(kChunk - text.size() % kChunk - 2, ' ');
    text += "j\xC3\xBCrgen@weber-bau.de";  // the second chunk ends in "j\xC3"
    text += " kept@site.org";
    view.options.files.fileList = {File("big.txt", text)};
    engine.StartSearch(view.options);
    RunSteps();
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"info@site.org", "kept@site.org"}));
}

TEST_F(FileRunTest, AJsonFileHasItsEscapesReadAndATextFileKeepsItsBackslashes) {
    const std::string text = R"({"mail":"\nintake@site.org","alt":"bo\u0040site.org"})";
    view.options.files.fileList = {File("contacts.json", text), File("copy.txt", text)};
    engine.StartSearch(view.options);
    RunSteps();
    EXPECT_EQ(RowEmails(),
              (std::vector<std::string>{"intake@site.org", "bo@site.org", "nintake@site.org"}));
}

TEST_F(FileRunTest, ContinueWhileTheStoppedRunStillReadsStartsOverAndCountsThatRun) {
    constexpr std::size_t kChunk = FileChunkReader::kChunkSize;
    // Cut after the first chunk, the text would end in an address that looks whole.
    std::string text(kChunk - 19, ' ');
    text += "cut@mail.example.com tail";
    view.options.files.fileList = {File("big.txt", text)};
    clock.advancePerReading = FileRun::kStepBudgetMs;
    engine.StartSearch(view.options);
    RunTimer().Fire();  // opens the file
    RunTimer().Fire();  // reads the first chunk
    engine.PauseSearch();
    EXPECT_TRUE(RunTimer().Active()) << "the file in hand is still being read";
    EXPECT_EQ(view.runStates.back(), RunState::Paused);

    engine.ContinueSearch(view.options);
    RunSteps();
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"cut@mail.example.com"}))
        << "the unfinished end of the abandoned read is not reported as an address";
    EXPECT_TRUE(view.finished.empty());
    EXPECT_EQ(engine.FinishCount(), 2);
    EXPECT_EQ(view.runStates.back(), RunState::Idle);
    ASSERT_EQ(view.outcomes.size(), 1u);
    EXPECT_EQ(view.outcomes[0].kind, SearchOutcome::Kind::Finished);
}

TEST_F(FileRunTest, StopSearchEndsTheRunInTheMiddleOfAFileAndTellsItStopped) {
    constexpr std::size_t kChunk = FileChunkReader::kChunkSize;
    const std::string small = File("small.txt", "first@site.org");
    std::string text = "early@site.org" + std::string(2 * kChunk, ' ') + "late@site.org";
    view.options.files.fileList = {small, File("big.txt", text), File("after.txt", "a@site.org")};
    clock.advancePerReading = FileRun::kStepBudgetMs;
    engine.StartSearch(view.options);
    for (int step = 0; step < 100 && view.filesRead.empty(); ++step)
        RunTimer().Fire();
    ASSERT_EQ(view.filesRead, (std::vector<std::string>{small})) << "told once read to its end";
    RunTimer().Fire();  // opens big.txt
    RunTimer().Fire();  // reads its first chunk
    engine.StopSearch();
    EXPECT_FALSE(RunTimer().Active()) << "the file in hand is not read to its end";
    EXPECT_EQ(view.filesRead, (std::vector<std::string>{small}));
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"first@site.org", "early@site.org"}));
    ASSERT_EQ(view.outcomes.size(), 1u);
    EXPECT_EQ(view.outcomes[0].kind, SearchOutcome::Kind::Stopped);
    EXPECT_EQ(view.outcomes[0].counts, (SearchCounts{0, 2, 2, 0, 3}));
    EXPECT_EQ(view.runStates.back(), RunState::Idle);
    EXPECT_TRUE(view.finished.empty());

    engine.ContinueSearch(view.options);
    EXPECT_FALSE(RunTimer().Active()) << "an ended search is not continued";
    engine.StopSearch();
    EXPECT_EQ(view.outcomes.size(), 1u);
}

TEST_F(FileRunTest, AStartAfterAStoppedRunEndsThatSearchAsStopped) {
    view.options.files.fileList = {File("1.txt", "one@site.org"), File("2.txt", "two@site.org")};
    onPages = [this](const std::string& text) {
        if (text == "Files: 1") engine.PauseSearch();
    };
    engine.StartSearch(view.options);
    RunSteps();
    EXPECT_TRUE(view.outcomes.empty());
    onPages = nullptr;
    view.options.filters.onNewSearch = OnNewSearch::AppendResults;
    engine.StartSearch(view.options);
    ASSERT_EQ(view.outcomes.size(), 1u);
    EXPECT_EQ(view.outcomes[0].kind, SearchOutcome::Kind::Stopped);
    EXPECT_EQ(view.outcomes[0].counts, (SearchCounts{0, 1, 1, 0, 2}));
    RunSteps();
    ASSERT_EQ(view.outcomes.size(), 2u);
    EXPECT_EQ(view.outcomes[1].kind, SearchOutcome::Kind::Finished);
}

TEST_F(FileRunTest, AFailureWhileAFileIsReadDropsThatFileAndTheRunGoesOn) {
    const std::string bad = File("bad.txt", "lost@site.org");
    const std::string good = File("good.txt", "kept@site.org");
    view.options.files.fileList = {bad, good};
    onPages = [](const std::string& text) {
        if (text == "Files: 1") throw std::runtime_error("disk gone");
    };
    engine.StartSearch(view.options);
    RunSteps();
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"kept@site.org"}));
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0], "File dropped (disk gone): " + bad);
    EXPECT_EQ(view.finished.size(), 1u);
}

TEST_F(FileRunTest, FindHiddenAlsoReportsTheAddressesAFileHides) {
    const std::string page =
        File("page.html", "plain@site.org <p>bo&#64;site.org, cy [at] site [dot] org</p>");
    view.options.files.fileList = {page};
    view.options.filters.onNewSearch = OnNewSearch::ClearResults;
    engine.StartSearch(view.options);
    RunSteps();
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"plain@site.org"}));

    view.options.filters.findHidden = true;
    engine.StartSearch(view.options);
    RunSteps();
    EXPECT_EQ(results.Rows(), (std::vector<ResultRow>{{"plain@site.org", "", page, ""},
                                                      {"bo@site.org", "", page, ""},
                                                      {"cy@site.org", "", page, ""}}));
    EXPECT_EQ(view.status[StatusPanel::Emails], "E-mails: 3");
}

TEST_F(FileRunTest, AddressesFoundByACrawlAreNotReportedAgainByAFileRun) {
    results.AddResultRow({"known@site.org", "Home", "http://site.org/", ""});
    results.FoundEmails().Add("known@site.org");
    view.options.filters.onNewSearch = OnNewSearch::AppendResults;
    view.options.files.fileList = {File("a.txt", "KNOWN@site.org new@site.org")};
    engine.StartSearch(view.options);
    RunSteps();
    EXPECT_EQ(RowEmails(), (std::vector<std::string>{"known@site.org", "new@site.org"}));
}

}  // namespace
}  // namespace tolvane
