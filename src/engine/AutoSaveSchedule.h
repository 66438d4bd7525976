#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/SearchOptions.h"
#include "engine/SearchPresenter.h"
#include "results/AutoSaveFile.h"
#include "results/ResultList.h"

namespace tolvane {

// Where and by which clock a search saves its results on its own: the window's auto-save
// folder and the system clock. A search without one (tolvane-cli, most tests) never auto-saves.
struct AutoSaveTarget {
    std::filesystem::path folder;
    const AutoSaveClock* clock = nullptr;
};

// The auto-save of a search: the reference tick that Start sets, and the check made before each
// page or file is scanned for addresses, with the search's options.
class AutoSaveSchedule {
  public:
    AutoSaveSchedule(SearchPresenter& view, const ConnectionOptions& options,
                     const ResultList& results)
        : view_(view), options_(options), results_(results) {}

    void SetTarget(AutoSaveTarget target) { target_ = std::move(target); }
    // Start: the interval counts from now.
    void Restart();
    // A failed save is shown (once a search as a notice) and the scan goes on; the reference
    // stays, so the next scan tries again.
    void Check();
    std::uint32_t Tick() const { return tick_; }

  private:
    SearchPresenter& view_;
    const ConnectionOptions& options_;
    const ResultList& results_;
    AutoSaveTarget target_;
    std::uint32_t tick_ = 0;
    bool failureNoticeShown_ = false;
};

}  // namespace tolvane
