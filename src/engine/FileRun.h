#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "analysis/PageContext.h"
#include "analysis/email/EmailHarvester.h"
#include "analysis/lists/SortedStringList.h"
#include "engine/EngineTime.h"
#include "engine/SearchOptions.h"
#include "engine/SearchPresenter.h"
#include "results/ResultList.h"
#include "sources/FileScan.h"

namespace tolvane {

// The local file search: the lines of the file list read one after another, each file in
// chunks, with every new accepted address reported at once. The run goes on in steps on a
// timer, each step as long as a small time budget, so that the window stays responsive during
// a file of gigabytes and many small files still go by quickly; a stop is heard between steps
// and takes effect after the file in hand. The view hears of each file read to its end, so that
// it can pass on that file's rows before the next file is read.
class FileRun : private EmailFilterOptions {
  public:
    // Told when a run ends by itself: at the end of the list, or after a stop.
    enum class Ending { Finished, Stopped };
    using EndListener = std::function<void(Ending)>;

    // How long one step may read before it gives the event loop its turn.
    static constexpr std::uint32_t kStepBudgetMs = 15;

    // The options are the search's, read as each file is taken up.
    FileRun(SearchPresenter& view, const SearchOptions& options, ResultList& results,
            const SortedStringList& tldList, TimerFactory& timers, const MillisecondClock& clock,
            EndListener onEnded);

    // Starts at the first line of the list; the number of lines is taken now.
    void RunFileSearch();
    // FileSearchStop: the run ends after the file in hand. Nothing happens without a run.
    void RequestStop();
    // Ends a run at once, the file in hand unfinished, without telling the end listener.
    void Abandon();

    // Called before each file is scanned (auto-save).
    void SetBeforeFileScan(std::function<void()> hook) { beforeFileScan_ = std::move(hook); }
    // The junk stage every file goes through while the search's "Skip placeholder and machine
    // addresses" is on; both belong to the owner and outlive the run's use of them.
    void SetJunkStage(const JunkAddressFilter& filter, JunkTally& tally) {
        junkFilter_ = &filter;
        junkTally_ = &tally;
    }

    bool Running() const { return running_; }
    // The files this run has opened, whether read to their end or not.
    std::size_t FilesRead() const { return filesRead_; }
    const PageContext& Context() const { return context_; }

  private:
    const EmailFilterSettings& CurrentEmailFilters() const override;
    void Step();
    // Reads the next chunk of the file in hand, or takes up the next line of the list; false
    // when the run has ended.
    bool Advance();
    void OpenLine(std::size_t index);
    void ShowEmailCount();
    void EndRun();

    SearchPresenter& view_;
    const SearchOptions& options_;
    ResultList& results_;
    const MillisecondClock& clock_;
    EndListener onEnded_;
    std::function<void()> beforeFileScan_;
    PageContext context_;
    EmailHarvester harvester_;
    const JunkAddressFilter* junkFilter_ = nullptr;
    JunkTally* junkTally_ = nullptr;
    FileChunkReader reader_;
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<RepeatingTimer> timer_;
    std::size_t lineCount_ = 0;
    std::size_t nextLine_ = 0;
    std::size_t filesRead_ = 0;
    std::size_t shownEmailCount_ = 0;
    bool running_ = false;
    bool fileInHand_ = false;
    bool stopRequested_ = false;
};

}  // namespace tolvane
