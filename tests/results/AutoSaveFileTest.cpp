/*
 * Tests automatic saving of results. AutoSaveFileName turns a local time into a file name.
 * AutoSaveCheck compares a tick with a reference; when the interval has passed, it writes the CSV
 * lines of a ResultList into the folder and moves the reference. A fake clock supplies both the
 * tick and the local time, so each case fixes the exact moment of a check. Cases cover the wrap of
 * the 32-bit tick, a second save in the same minute, a failed write and a whole search of scans.
 */
#include "results/AutoSaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "results/ResultCsvLine.h"
#include "results/ResultList.h"
#include "storage/TempFolder.h"

namespace tolvane {
namespace {

using testing::NamesIn;
using testing::ReadTestFile;
using testing::TempFolder;
using testing::WriteTestFile;

namespace fs = std::filesystem;

// A tick that moves on by `readCost` at every read, as time passes while a file is written.
class FakeClock : public AutoSaveClock {
  public:
    // Each read returns the current tick and then moves it on, so two reads within one check see
    // different times.
    std::uint32_t NowTicks() const override {
        const std::uint32_t tick = now;
        now += readCost;
        return tick;
    }
    LocalDateTime LocalNow() const override { return local; }

    // It is mutable because NowTicks is const yet advances it.
    mutable std::uint32_t now = 0;
    std::uint32_t readCost = 0;
    // Every save gets the name "5-3-2010   9h7min .csv" unless a test sets another time.
    LocalDateTime local{2010, 3, 5, 9, 7};
};

TEST(AutoSaveFileName, DayMonthYearThreeSpacesHourMinuteWithoutLeadingZeros) {
    struct Case {
        LocalDateTime when;
        const char* name;
    };
    const Case cases[] = {
        {{2010, 3, 5, 9, 7}, "5-3-2010   9h7min .csv"},
        {{2010, 12, 31, 23, 59}, "31-12-2010   23h59min .csv"},
        {{2011, 1, 1, 0, 0}, "1-1-2011   0h0min .csv"},
        {{2026, 10, 10, 10, 10}, "10-10-2026   10h10min .csv"},
    };
    // Day, month and year are joined by dashes and followed by three spaces. Then come hours and
    // minutes with "h" and "min", none padded with zeros, and finally " .csv".
    for (const Case& c : cases)
        EXPECT_EQ(AutoSaveFileName(c.when), c.name);
}

TEST(AutoSaveCheck, SavesOnceTheIntervalHasPassedModulo2To32) {
    constexpr std::uint32_t kMinute = 60'000;
    struct Case {
        const char* name;
        AutoSaveSettings settings;
        std::uint32_t reference;
        std::uint32_t now;
        AutoSaveOutcome outcome;
    };
    // A check is due once now minus the reference, taken modulo 2^32, reaches the interval in
    // milliseconds. Across the wrap the reference is 2^32 - 1000, so a now of 599000 is 600000 on,
    // exactly 10 minutes. A now 1 ms below the reference is 2^32 - 1 on and is due. Equal ticks
    // are 0 apart and not due.
    const Case cases[] = {
        {"off", {false, 10}, 0, 4'000'000'000U, AutoSaveOutcome::Off},
        {"9 of 10 minutes", {true, 10}, 1000, 1000 + 9 * kMinute, AutoSaveOutcome::NotDue},
        {"1 ms short", {true, 10}, 1000, 1000 + 10 * kMinute - 1, AutoSaveOutcome::NotDue},
        {"exactly 10 minutes", {true, 10}, 1000, 1000 + 10 * kMinute, AutoSaveOutcome::Saved},
        {"60 minutes, 1 ms short", {true, 60}, 0, 60 * kMinute - 1, AutoSaveOutcome::NotDue},
        {"60 minutes", {true, 60}, 0, 60 * kMinute, AutoSaveOutcome::Saved},
        {"across the wrap, 1 ms short",
         {true, 10},
         0xFFFFFFFFU - 999,
         10 * kMinute - 1001,
         AutoSaveOutcome::NotDue},
        {"across the wrap",
         {true, 10},
         0xFFFFFFFFU - 999,
         10 * kMinute - 1000,
         AutoSaveOutcome::Saved},
        {"a whole wrap less 1 ms", {true, 10}, 5000, 4999, AutoSaveOutcome::Saved},
        {"the tick of Start itself", {true, 5}, 123456, 123456, AutoSaveOutcome::NotDue},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        ResultList results;
        results.AddResultRow({"a@b.com", "T", "L", ""});
        FakeClock clock;
        clock.now = c.now;
        // With readCost 250 the check's first read gives c.now, and the read after the write gives
        // c.now + 250.
        clock.readCost = 250;
        std::uint32_t tick = c.reference;
        const AutoSaveResult result =
            AutoSaveCheck(c.settings, tick, results, folder.Path(), clock);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        if (c.outcome == AutoSaveOutcome::Saved) {
            // The new reference is read after the file was written.
            EXPECT_EQ(tick, static_cast<std::uint32_t>(c.now + 250)) << c.name;
            EXPECT_EQ(result.file, folder.Path() / "5-3-2010   9h7min .csv") << c.name;
            EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"5-3-2010   9h7min .csv"})
                << c.name;
        } else {
            // When nothing is saved, the reference and the folder stay as they were.
            EXPECT_EQ(tick, c.reference) << c.name;
            EXPECT_TRUE(NamesIn(folder.Path()).empty()) << c.name;
        }
    }
}

TEST(AutoSaveCheck, WritesTheCsvLinesAndASecondSaveInTheSameMinuteReplacesTheFirst) {
    TempFolder folder;
    const fs::path file = folder.Path() / "5-3-2010   9h7min .csv";
    ResultList results;
    FakeClock clock;
    clock.now = 600'000;
    std::uint32_t tick = 0;

    // 600000 ms after a reference of 0 is exactly 10 minutes, and the empty list still gives a
    // file, with no bytes.
    ASSERT_EQ(AutoSaveCheck({true, 10}, tick, results, folder.Path(), clock).outcome,
              AutoSaveOutcome::Saved);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(ReadTestFile(file), "");

    results.AddResultRow({"a@b.com", "=Two words", "http://b.com/", "+mail"});
    results.AddResultRow({"c@b.com", "", "http://b.com/x", ""});
    // Resetting the reference makes the next check due again in the same local minute, so it
    // writes to the same name.
    tick = 0;
    ASSERT_EQ(AutoSaveCheck({true, 10}, tick, results, folder.Path(), clock).outcome,
              AutoSaveOutcome::Saved);
    EXPECT_EQ(ReadTestFile(file), CsvLines(results));
    // Both formula-like cells get an apostrophe in front, and the title is quoted for its space.
    // Each line ends with an empty fifth field and CRLF.
    EXPECT_EQ(ReadTestFile(file),
              "a@b.com,\"'=Two words\",http://b.com/,'+mail,\r\n"
              "c@b.com,,http://b.com/x,,\r\n");
    // Only the owner may read and write the saved file.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(NamesIn(folder.Path()).size(), 1U);
}

TEST(AutoSaveCheck, AFailedSaveKeepsTheReferenceSoTheNextCheckTriesAgain) {
    TempFolder base;
    const fs::path folder = base.Path() / "autosave";
    // A file stands at the folder's path, so the save cannot go into it.
    WriteTestFile(folder, "a file where the folder should be");
    ResultList results;
    results.AddResultRow({"a@b.com", "", "L", ""});
    FakeClock clock;
    clock.now = 700'000;
    std::uint32_t tick = 1000;

    const AutoSaveResult failed = AutoSaveCheck({true, 10}, tick, results, folder, clock);
    EXPECT_EQ(failed.outcome, AutoSaveOutcome::Failed);
    // The error names the file that could not be written.
    EXPECT_NE(failed.error.find("9h7min .csv"), std::string::npos) << failed.error;
    EXPECT_EQ(tick, 1000U);

    fs::remove(folder);  // gone altogether: the check makes the folder again
    clock.now = 710'000;
    // 710000 - 1000 is well over 10 minutes, and with readCost 0 the new reference is 710000.
    const AutoSaveResult saved = AutoSaveCheck({true, 10}, tick, results, folder, clock);
    EXPECT_EQ(saved.outcome, AutoSaveOutcome::Saved) << saved.error;
    EXPECT_EQ(tick, 710'000U);
    EXPECT_EQ(ReadTestFile(folder / "5-3-2010   9h7min .csv"), "a@b.com,,L,,\r\n");
}

// A search as a run of scans: each scan checks first and then reports one new row. The local
// time follows the tick from 9:00.
TEST(AutoSaveCheck, ASearchSavesAtTheFirstScanAfterEachInterval) {
    constexpr std::uint32_t kMinute = 60'000;
    constexpr std::uint32_t kStart = 5000;
    std::vector<std::uint32_t> steady;  // a scan every 30 seconds for 25 minutes
    for (std::uint32_t at = kMinute / 2; at <= 25 * kMinute; at += kMinute / 2)
        steady.push_back(at);
    std::vector<std::uint32_t> nineMinutes;
    for (std::uint32_t at = kMinute / 2; at <= 9 * kMinute; at += kMinute / 2)
        nineMinutes.push_back(at);

    struct Case {
        const char* name;
        std::vector<std::uint32_t> scans;  // milliseconds after Start
        std::map<std::string, int> rowsPerFile;
    };
    // With scans every 30 seconds, the check at 10 minutes is the 20th scan, after 19 rows, and
    // the reference moves to that scan's tick. The 40th scan, at 20 minutes, saves 39 rows, and 25
    // minutes brings no third save. After the gap, the scan at 17 minutes saves 2 rows. The next
    // save is due at 27, not at 20, because the reference moved to 17.
    const Case cases[] = {
        {"25 minutes of steady scans",
         steady,
         {{"16-12-2026   9h10min .csv", 19}, {"16-12-2026   9h20min .csv", 39}}},
        {"ends after 9 minutes", nineMinutes, {}},
        {"no page for 15 minutes",
         {1 * kMinute, 2 * kMinute, 17 * kMinute, 18 * kMinute, 27 * kMinute, 28 * kMinute},
         {{"16-12-2026   9h17min .csv", 2}, {"16-12-2026   9h27min .csv", 4}}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        ResultList results;
        FakeClock clock;
        std::uint32_t tick = kStart;
        for (std::uint32_t at : c.scans) {
            clock.now = kStart + at;
            // The local time is 9 o'clock plus the minutes since Start.
            clock.local = {2026, 12, 16, 9 + static_cast<int>(at / kMinute / 60),
                           static_cast<int>(at / kMinute % 60)};
            // The check comes before the scan's row, so a save holds only earlier rows.
            AutoSaveCheck({true, 10}, tick, results, folder.Path(), clock);
            results.AddResultRow(
                {"row" + std::to_string(results.RowCount()) + "@b.com", "", "L", ""});
        }
        std::map<std::string, int> rowsPerFile;
        for (const std::string& name : NamesIn(folder.Path())) {
            const std::string bytes = ReadTestFile(folder.Path() / name);
            std::size_t lines = 0;
            // Rows hold no line breaks, so counting CRLF counts rows.
            for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
                 at = bytes.find("\r\n", at + 2))
                ++lines;
            rowsPerFile[name] = static_cast<int>(lines);
        }
        EXPECT_EQ(rowsPerFile, c.rowsPerFile) << c.name;
    }
}

}  // namespace
}  // namespace tolvane
