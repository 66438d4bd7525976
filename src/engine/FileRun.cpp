/*
 * Runs the local file search as timer-driven steps. Each Step calls Advance until the run ends or
 * the 15 ms budget is spent, and Advance either feeds the next chunk of the open file to the
 * harvester or opens the next line of the list. RunFileSearch arms a zero-interval timer. A stop
 * is honoured only when the file in hand ends or the list runs out. EndRun disarms the timer and
 * then tells the end listener, while any exception is caught inside Step, so the event loop goes
 * on.
 */
#include "engine/FileRun.h"

#include <exception>
#include <span>

#include "engine/FailureText.h"

namespace tolvane {

FileRun::FileRun(SearchPresenter& view, const SearchOptions& options, ResultList& results,
                 const SortedStringList& tldList, TimerFactory& timers,
                 const MillisecondClock& clock, EndListener onEnded)
    : view_(view),
      options_(options),
      results_(results),
      clock_(clock),
      onEnded_(std::move(onEnded)),
      harvester_(*this, tldList, results.FoundEmails(), results, context_),
      buffer_(std::make_unique_for_overwrite<char[]>(FileChunkReader::kChunkSize)),
      timer_(timers.CreateTimer(0, [this] { Step(); })) {
}

const EmailFilterSettings& FileRun::CurrentEmailFilters() const {
    return options_.filters.emailFilters;
}

void FileRun::RunFileSearch() {
    // A run already going is dropped without telling the end listener.
    Abandon();
    lineCount_ = options_.files.fileList.size();
    nextLine_ = 0;
    filesRead_ = 0;
    stopRequested_ = false;
    running_ = true;
    // The largest size_t, so the first ShowEmailCount always shows, even a count of 0.
    shownEmailCount_ = static_cast<std::size_t>(-1);
    timer_->SetActive(true);
}

void FileRun::RequestStop() {
    if (running_) stopRequested_ = true;
}

void FileRun::Abandon() {
    if (!running_) return;
    timer_->SetActive(false);
    reader_.Close();
    // The rest of the file is not read, so what its last chunk left unfinished is no address.
    harvester_.AbandonFile();
    running_ = false;
    fileInHand_ = false;
    stopRequested_ = false;
}

void FileRun::Step() {
    const std::uint32_t began = clock_.NowTicks();
    try {
        // Unsigned tick difference holds across a wrap; the budget is checked only after each
        // Advance, so every step reads at least one chunk.
        while (Advance() && clock_.NowTicks() - began < kStepBudgetMs) {
        }
        if (running_) ShowEmailCount();
    } catch (...) {
        // Nothing escapes into the event loop: the file in hand is dropped and the run goes on
        // with the next line.
        const std::exception_ptr failure = std::current_exception();
        try {
            const std::string message = "File dropped (" + DescribeException(failure) +
                                        "): " + std::string(context_.location);
            view_.ShowDiagnostic(DiagnosticLabel::Error, message);
            view_.ShowNotice(message);
        } catch (...) {
        }
        // nextLine_ was already advanced when the file was opened, so the next step takes up the
        // following line.
        if (fileInHand_) {
            reader_.Close();
            harvester_.AbandonFile();
            fileInHand_ = false;
        }
    }
}

bool FileRun::Advance() {
    if (!running_) return false;
    if (fileInHand_) {
        const std::string_view chunk =
            reader_.Next(std::span<char>(buffer_.get(), FileChunkReader::kChunkSize));
        if (!chunk.empty()) {
            harvester_.FeedFile(chunk);
            return true;
        }
        // An empty chunk means the file is read to its end.
        fileInHand_ = false;
        harvester_.EndFile();
        ShowEmailCount();
        view_.ShowFileRead(std::string(context_.location));
        // A stop is checked only here, so a stop requested between lines takes effect after the
        // next file that opens, or at the end of the list.
        if (stopRequested_) {
            EndRun();
            return false;
        }
        return true;
    }
    if (nextLine_ >= lineCount_) {
        EndRun();
        return false;
    }
    OpenLine(nextLine_++);
    return true;
}

// A line that names no file is passed over without a trace; the status shows the line number,
// not a count of the files read.
void FileRun::OpenLine(std::size_t index) {
    const FilesTabOptions& files = options_.files;
    if (index >= files.fileList.size()) return;
    const std::string& path = files.fileList[index];
    // A line whose file does not open leaves fileInHand_ false and filesRead_ unchanged; the next
    // Advance moves to the following line.
    if (!reader_.Open(path, files.skipBinaryFiles)) return;
    fileInHand_ = true;
    ++filesRead_;
    // The filters are re-read for each file, so changes made during the run apply from the next
    // file on.
    harvester_.SetScanOptions(options_.filters.ScanOptions());
    harvester_.SetJunkFilter(options_.filters.skipJunk ? junkFilter_ : nullptr, junkTally_);
    if (beforeFileScan_) beforeFileScan_();
    context_.title.clear();
    context_.location = path;
    view_.SetStatusText(StatusPanel::Location, path);
    view_.SetStatusText(StatusPanel::Pages, "Files: " + std::to_string(index + 1));
}

void FileRun::ShowEmailCount() {
    const std::size_t count = results_.FoundEmails().Count();
    // Unchanged counts do not redraw the status.
    if (count == shownEmailCount_) return;
    shownEmailCount_ = count;
    view_.SetStatusText(StatusPanel::Emails, "E-mails: " + std::to_string(count));
    view_.ShowDiagnostic(DiagnosticLabel::RowCount, std::to_string(results_.RowCount()));
}

void FileRun::EndRun() {
    timer_->SetActive(false);
    reader_.Close();
    running_ = false;
    fileInHand_ = false;
    // The ending is taken before the flag is cleared, and the listener is called last, after all
    // state is reset, so it may start a new run.
    const Ending ending = stopRequested_ ? Ending::Stopped : Ending::Finished;
    stopRequested_ = false;
    onEnded_(ending);
}

}  // namespace tolvane
