/*
 * Decides on and performs the periodic save of the results: AutoSaveCheck measures the clock's
 * wrapping millisecond tick against the caller's reference tick, and once the interval has passed
 * it writes the CSV lines into a file named from the local minute, moving the reference only after
 * a successful write.
 */
#include "results/AutoSaveFile.h"

#include <time.h>

#include <chrono>
#include <system_error>

#include "results/ResultCsvLine.h"
#include "results/ResultList.h"
#include "results/WriteResultsFile.h"

namespace tolvane {

std::uint32_t SystemAutoSaveClock::NowTicks() const {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

LocalDateTime SystemAutoSaveClock::LocalNow() const {
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    if (::localtime_r(&now, &local) == nullptr) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

std::string AutoSaveFileName(const LocalDateTime& when) {
    return std::to_string(when.day) + "-" + std::to_string(when.month) + "-" +
           std::to_string(when.year) + "   " + std::to_string(when.hour) + "h" +
           std::to_string(when.minute) + "min .csv";
}

AutoSaveResult AutoSaveCheck(const AutoSaveSettings& settings, std::uint32_t& autoSaveTick,
                             const ResultList& results, const std::filesystem::path& folder,
                             const AutoSaveClock& clock) {
    if (!settings.enabled) return {AutoSaveOutcome::Off, {}, {}};
    // Unsigned subtraction gives the elapsed time across the wrap: a reference of 4294967000 and a
    // tick of 1000 give 1296 ms.
    const std::uint32_t elapsed = static_cast<std::uint32_t>(clock.NowTicks() - autoSaveTick);
    // Both sides are widened to 64 bits so that the minutes times 60000 cannot overflow int.
    if (std::int64_t{elapsed} < std::int64_t{settings.intervalMinutes} * 60000)
        return {AutoSaveOutcome::NotDue, {}, {}};

    // Start-up makes the folder; should it have gone since, it comes back (one level only).
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
    const std::filesystem::path file = folder / AutoSaveFileName(clock.LocalNow());
    FileWriteResult written = WriteResultsFile(file, CsvLines(results));
    if (!written.written) return {AutoSaveOutcome::Failed, file, std::move(written.error)};
    // The reference is the tick after the write, so a slow write does not shorten the next
    // interval.
    autoSaveTick = clock.NowTicks();
    return {AutoSaveOutcome::Saved, file, {}};
}

}  // namespace tolvane
