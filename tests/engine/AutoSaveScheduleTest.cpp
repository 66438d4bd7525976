// Auto-save during a search: the check before each page and each file is scanned, the
// reference that Start sets, and a save that fails.
#include "engine/AutoSaveSchedule.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineFakes.h"
#include "engine/SearchEngine.h"
#include "storage/TempFolder.h"

namespace tolvane {
namespace {

using testing::FakeClock;
using testing::FakeNetwork;
using testing::FakeTimers;
using testing::FakeView;

constexpr std::uint32_t kMinute = 60'000;

class SteppedAutoSaveClock : public AutoSaveClock {
  public:
    std::uint32_t NowTicks() const override { return now; }
    LocalDateTime LocalNow() const override { return {2010, 3, 5, 9, 7}; }
    std::uint32_t now = 4'294'000'000u;  // close to the wrap of the tick
};

class AutoSaveScheduleTest : public ::testing::Test, protected testing::EngineRig {
  protected:
    AutoSaveScheduleTest() {
        view.options.site.startingUrl = "http://site.org/";
        view.options.connection.maxThreads = 1;
        view.options.connection.autoSave = true;
        view.options.connection.autoSaveMinutes = 5;
        engine.SetAutoSaveTarget({folder.Path(), &autoSaveClock});
    }

    void Serve(const std::string& url, const std::string& body) {
        Fetching(url).Serve(200, "text/html", body);
    }

    std::filesystem::path SaveFile() const { return folder.Path() / "5-3-2010   9h7min .csv"; }

    testing::TempFolder folder;
    SteppedAutoSaveClock autoSaveClock;
};

TEST_F(AutoSaveScheduleTest, APageScannedAnIntervalAfterStartSavesTheRowsFoundBeforeIt) {
    engine.StartSearch(view.options);
    EXPECT_EQ(engine.AutoSaveTick(), autoSaveClock.now) << "Start sets the reference";
    autoSaveClock.now += 4 * kMinute;
    Serve("http://site.org/", "<a href='b.html'>b</a> ann@site.org");
    EXPECT_FALSE(std::filesystem::exists(SaveFile())) << "not due after four minutes";

    // Five minutes after Start, across the wrap of the tick.
    autoSaveClock.now += kMinute;
    Serve("http://site.org/b.html", "bob@site.org");
    ASSERT_TRUE(std::filesystem::exists(SaveFile()));
    EXPECT_EQ(testing::ReadTestFile(SaveFile()), "ann@site.org,,http://site.org/,,\r\n")
        << "the save comes before the page's own scan";
    EXPECT_EQ(engine.AutoSaveTick(), autoSaveClock.now);
    EXPECT_EQ(results.RowCount(), 2u);
}

TEST_F(AutoSaveScheduleTest, NothingIsSavedWhenTheOptionIsOffOrNoTargetIsSet) {
    view.options.connection.autoSave = false;
    engine.StartSearch(view.options);
    autoSaveClock.now += 60 * kMinute;
    Serve("http://site.org/", "ann@site.org");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

    FakeView otherView;
    otherView.options = view.options;
    otherView.options.connection.autoSave = true;
    ResultList otherResults;
    FakeNetwork otherNetwork;
    SearchEngine withoutTarget{otherView, otherResults, otherNetwork, timers, clock};
    withoutTarget.StartSearch(view.options);
    autoSaveClock.now += 60 * kMinute;
    otherNetwork.Client(otherNetwork.BusySlots().front()).Serve(200, "text/html", "x@site.org");
    EXPECT_EQ(otherResults.RowCount(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(AutoSaveScheduleTest, AFailedSaveIsShownOnceAndTriedAgainAtTheNextScan) {
    // A file stands where the auto-save folder should be.
    const std::filesystem::path blocked = folder.Path() / "autosave";
    testing::WriteTestFile(blocked, "not a folder");
    engine.SetAutoSaveTarget({blocked, &autoSaveClock});
    engine.StartSearch(view.options);
    const std::uint32_t reference = engine.AutoSaveTick();
    autoSaveClock.now += 10 * kMinute;
    Serve("http://site.org/", "<a href='b.html'>b</a><a href='c.html'>c</a> ann@site.org");
    Serve("http://site.org/b.html", "bob@site.org");
    EXPECT_EQ(engine.AutoSaveTick(), reference) << "the reference stays after a failure";
    ASSERT_EQ(view.notices.size(), 1u) << "one notice for the failures of a search";
    EXPECT_NE(view.notices[0].find("Auto save failed: "), std::string::npos) << view.notices[0];
    EXPECT_NE(view.diagnostics[DiagnosticLabel::Error].find("autosave"), std::string::npos);
    EXPECT_EQ(results.RowCount(), 2u) << "the scans went on";

    std::filesystem::remove(blocked);
    Serve("http://site.org/c.html", "cat@site.org");
    EXPECT_TRUE(std::filesystem::exists(blocked / SaveFile().filename()));
    EXPECT_EQ(engine.AutoSaveTick(), autoSaveClock.now);
}

TEST_F(AutoSaveScheduleTest, EachFileOfAFileSearchIsCheckedBeforeItIsScanned) {
    const std::filesystem::path first = folder.Path() / "first.txt";
    const std::filesystem::path second = folder.Path() / "second.txt";
    testing::WriteTestFile(first, "ann@site.org");
    testing::WriteTestFile(second, "bob@site.org");
    view.options.activeTab = SearchTab::Files;
    view.options.files.fileList = {first.string(), second.string()};
    int filesShown = 0;
    view.onStatus = [&](StatusPanel panel, const std::string&) {
        // Once the first file is in hand, the interval passes before the second is opened.
        if (panel == StatusPanel::Pages && ++filesShown == 1) autoSaveClock.now += 5 * kMinute;
    };
    engine.StartSearch(view.options);
    for (int step = 0; step < 100 && timers.timers.at(1)->Active(); ++step)
        timers.timers.at(1)->Fire();
    ASSERT_EQ(view.finished.size(), 1u);
    EXPECT_EQ(testing::ReadTestFile(SaveFile()), "ann@site.org,," + first.string() + ",,\r\n");
}

}  // namespace
}  // namespace tolvane
