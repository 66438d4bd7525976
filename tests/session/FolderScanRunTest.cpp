/*
 * Checks that FolderScanRun, which spreads a folder scan over timer ticks, finds the same files in
 * the same order as ScanFolders does in a single call. ScanRig builds a small tree of four .txt
 * files and one .htm file across two nested subfolders. It scans for *.txt with subfolders
 * included and records each found path relative to the tree root. FakeTimers and FakeClock drive
 * the run: Tick fires the first timer, and the clock moves on by a set amount at every reading.
 * The `endings` field gathers every ending reported, so the tests can check that a run reports
 * exactly one.
 */
#include "session/FolderScanRun.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/EngineFakes.h"
#include "storage/TempFolder.h"

namespace tolvane {
namespace {

using testing::FakeClock;
using testing::FakeTimers;
using testing::TempFolder;

// Parent folders are made first so that nested names such as sub/deeper/e.txt can be written.
void WriteFile(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

struct ScanRig {
    ScanRig() {
        // b.txt is written before a.txt, yet the expected order below is a, b, so the order found
        // does not follow the order of creation.
        for (const char* name : {"b.txt", "a.txt", "page.htm", "sub/c.txt", "sub/deeper/e.txt"})
            WriteFile(tree.Path() / name);
        criteria.mask = "*.txt";
        criteria.location = tree.Path().string();
        criteria.includeSubfolders = true;
        hooks.fileFound = [this](const std::string& path) {
            // Drops the root path and the separator after it, so that, for example,
            // "<root>/sub/c.txt" becomes "sub/c.txt".
            found.push_back(path.substr(tree.Path().string().size() + 1));
        };
        hooks.folderEntered = [this](const std::string&) { ++foldersEntered; };
    }

    // Runs the timer until the run ends or `steps` ticks have passed.
    void Tick(int steps) {
        // Stops as soon as the run is no longer running, so no tick fires after the end; the run's
        // timer is taken to be the first one made.
        for (int i = 0; i < steps && run.Running(); ++i)
            timers.timers.front()->Fire();
    }

    TempFolder tree;
    FakeTimers timers;
    FakeClock clock;
    FolderScanRun run{timers, clock};
    FolderScanCriteria criteria;
    FolderScanHooks hooks;
    std::vector<std::string> found;
    int foldersEntered = 0;
    std::vector<FolderScanRun::Ending> endings;
};

TEST(FolderScanRun, StepsThroughTheFoldersAsTheWholeScanDoesAndEndsOnce) {
    ScanRig rig;
    std::vector<std::string> whole;
    FolderScanHooks collect;
    collect.fileFound = [&](const std::string& path) {
        whole.push_back(path.substr(rig.tree.Path().string().size() + 1));
    };
    // `whole` is the reference: the same criteria scanned in one call.
    ASSERT_TRUE(ScanFolders(rig.criteria, collect));

    // Each tick may take a whole budget: the clock moves on with every reading.
    rig.clock.advancePerReading = FolderScanRun::kStepBudgetMs;
    rig.run.Start(rig.criteria, rig.hooks,
                  [&](FolderScanRun::Ending ending) { rig.endings.push_back(ending); });
    // Start only arms the timer; scanning happens inside the ticks.
    EXPECT_TRUE(rig.found.empty()) << "nothing is scanned before the first tick";
    rig.Tick(1000);
    EXPECT_EQ(rig.found, whole);
    EXPECT_EQ(rig.found,
              (std::vector<std::string>{"a.txt", "b.txt", "sub/c.txt", "sub/deeper/e.txt"}));
    // There are three folders: the root, sub and sub/deeper. The root therefore counts as entered.
    EXPECT_EQ(rig.foldersEntered, 3);
    EXPECT_EQ(rig.endings, (std::vector<FolderScanRun::Ending>{FolderScanRun::Ending::Finished}));
    // Once the run has finished, its timer is stopped.
    EXPECT_FALSE(rig.timers.timers.front()->Active());
}

TEST(FolderScanRun, CancelEndsAtOnceKeepingWhatWasFound) {
    ScanRig rig;
    rig.clock.advancePerReading = FolderScanRun::kStepBudgetMs;
    rig.run.Start(rig.criteria, rig.hooks,
                  [&](FolderScanRun::Ending ending) { rig.endings.push_back(ending); });
    // Three ticks of a full budget each leave some files found; the cancel must keep them.
    rig.Tick(3);
    const std::size_t foundBefore = rig.found.size();
    rig.run.Cancel();
    EXPECT_FALSE(rig.run.Running());
    // Cancel reports its ending right away rather than on a later tick.
    EXPECT_EQ(rig.endings, (std::vector<FolderScanRun::Ending>{FolderScanRun::Ending::Cancelled}));
    rig.Tick(100);
    EXPECT_EQ(rig.found.size(), foundBefore) << "no step after the cancel";
    // Cancelling again after the end adds no second ending.
    rig.run.Cancel();
    EXPECT_EQ(rig.endings.size(), 1u) << "a cancel without a run does nothing";
}

}  // namespace
}  // namespace tolvane
