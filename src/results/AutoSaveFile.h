#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tolvane {

class ResultList;

struct LocalDateTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0;
};

// Where auto-save reads the time.
class AutoSaveClock {
  public:
    virtual ~AutoSaveClock() = default;
    // The monotonic millisecond tick that wraps at 2^32; it must be the tick Start takes the
    // reference from.
    virtual std::uint32_t NowTicks() const = 0;
    virtual LocalDateTime LocalNow() const = 0;
};

// The steady clock of the standard library as a millisecond tick (the engine's tick too) and the
// local time of the system.
class SystemAutoSaveClock : public AutoSaveClock {
  public:
    std::uint32_t NowTicks() const override;
    LocalDateTime LocalNow() const override;
};

// The auto-save options as the "Settings" page shows them now.
struct AutoSaveSettings {
    bool enabled = false;      // "Auto save results every" [AutoSaveOn]
    int intervalMinutes = 10;  // "minutes" [AutoSaveMinutes], 5..60
};

// The auto-save folder's name inside the data folder.
inline constexpr std::string_view kAutoSaveFolderName = "autosave";

// The file name of a save at that minute, numbers without leading zeros:
// "5-3-2010   9h7min .csv" for 5 March 2010, 09:07.
std::string AutoSaveFileName(const LocalDateTime& when);

enum class AutoSaveOutcome {
    Off,     // auto-save is switched off
    NotDue,  // less than the interval since the reference tick
    Saved,   // the file was written and the reference tick moved on
    Failed   // the file could not be written; the reference stays, so the next check tries again
};

struct AutoSaveResult {
    AutoSaveOutcome outcome = AutoSaveOutcome::Off;
    std::filesystem::path file;  // the file written or tried
    std::string error;           // why it failed
};

// Called before each text is scanned for addresses. When the interval has passed since
// `autoSaveTick` (taken modulo 2^32, so the wrap of the tick after 49.7 days does not matter),
// writes CsvLines of the results to a file named after the local time into `folder`, replacing
// a file of that name, and then sets `autoSaveTick` to the tick after the write. The scan goes on
// whatever the outcome.
AutoSaveResult AutoSaveCheck(const AutoSaveSettings& settings, std::uint32_t& autoSaveTick,
                             const ResultList& results, const std::filesystem::path& folder,
                             const AutoSaveClock& clock);

}  // namespace tolvane
