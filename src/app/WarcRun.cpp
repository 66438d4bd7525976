/*
 * Runs the warc command. After PrepareCrawl, each named file goes through ArchiveDecompression
 * into a WarcPageReader, and the rows it finds reach a streamed ResultOutput through the result
 * list's listener. The list keeps no rows, so memory does not grow with the results. Between
 * reading steps the stop callback flushes the output at most every 200 ms and checks for a signal;
 * a signal ends the loop. Unreadable files are noted and skipped, and EndOfFileRun turns the
 * outcome into the exit code.
 */
#include "app/WarcRun.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "app/CliMessages.h"
#include "app/CliView.h"
#include "app/CrawlPreparation.h"
#include "app/ExitCode.h"
#include "app/ResultOutput.h"
#include "app/StopSignals.h"
#include "engine/WarcPageReader.h"
#include "results/ResultList.h"
#include "sources/ArchiveDecompression.h"
#include "storage/RegularFile.h"
#include "storage/TextLines.h"

namespace tolvane::cli {

namespace {

// How long found rows may wait in the output's buffer before they are printed.
constexpr auto kRowFlushInterval = std::chrono::milliseconds(200);

// Lets a RegularFile serve as the decompressor's byte source; File() gives access to Opened,
// Missing and Failure.
class RegularFileSource : public ByteSource {
  public:
    explicit RegularFileSource(const std::string& path) : file_(path) {}
    const RegularFile& File() const { return file_; }
    std::optional<std::size_t> Read(std::span<char> buffer) override { return file_.Read(buffer); }
    std::string Failure() const override { return file_.Failure(); }

  private:
    RegularFile file_;
};

}  // namespace

ExitCode RunWarc(WarcCommand command) {
    CrawlCommand& crawl = command.crawl;
    if (std::optional<ExitCode> refused = PrepareCrawl(crawl)) return *refused;

    StopSignalFlag stopSignals;
    ResultList results;
    // The rows only pass through to the output by the listener below; the output, given no list,
    // keeps its own rows if its end needs them.
    results.SetRowsKept(false);
    ResultOutput output(stdout, crawl.format, std::move(crawl.outputFile), RowFlush::Buffered,
                        ::isatty(STDOUT_FILENO) ? RowDisplay::Terminal : RowDisplay::Exact, nullptr,
                        OutputWrite::Streamed);
    // A file that cannot be written is known before any row, so the run stops before reading a
    // single archive.
    if (std::optional<std::string> failure = output.Failure()) {
        PrintMessage(*failure);
        return ExitCode::Failed;
    }
    results.SetRowListener([&output](const ResultRow& row) { output.AddResultRow(row); });
    CliView view(SearchTab::Site, ::isatty(STDERR_FILENO) ? stderr : nullptr);
    // Read before TakeOptions takes the crawl's options.
    const bool keepDropped = crawl.keepDropped;
    WarcPageReader pages(view, crawl.TakeOptions(), results);
    if (keepDropped) {
        pages.SetDroppedListener([&output](const ResultRow& row, JunkReason reason) {
            output.AddDroppedRow(row, reason);
        });
    }
    view.SetCountsSource([&pages, &results] {
        // Only pages and found addresses are counted here; the two middle counts stay 0.
        return CrawlCounts{pages.Counts().pages, 0, 0, results.FoundEmails().Count()};
    });

    auto lastFlush = std::chrono::steady_clock::now();
    // The decompressor calls this between steps, so found rows appear on stdout about five times a
    // second even in the middle of a large file.
    const std::function<bool()> stopRequested = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastFlush >= kRowFlushInterval) {
            lastFlush = now;
            output.Flush();
        }
        return stopSignals.Signal() != 0;
    };
    ArchiveDecompression decompression;
    bool unreadable = false;
    for (const std::string& path : command.files) {
        RegularFileSource source(path);
        // A file that cannot be opened marks the run unreadable, and the next file is still read.
        if (!source.File().Opened()) {
            view.EndStatusLine();
            PrintMessage(CannotReadMessage(
                path, source.File().Missing() ? "no such file" : source.File().Failure()));
            unreadable = true;
            continue;
        }
        pages.SetSourceName(path);
        const DecompressionEnd end = decompression.Read(source, pages.Stream(), stopRequested);
        // Flushed after every file, so its rows are out before the next file starts.
        output.Flush();
        if (end.kind == DecompressionEnd::Kind::ReadFailed) {
            view.EndStatusLine();
            PrintMessage(CannotReadMessage(path, end.failure));
            unreadable = true;
        }
        // A file of another format (named on stderr already) was not read either.
        if (end.kind == DecompressionEnd::Kind::Finished && pages.LastInputRefused())
            unreadable = true;
        // A stop leaves the remaining files unread.
        if (end.kind == DecompressionEnd::Kind::Stopped) break;
    }
    if (pages.SkipsJunk()) view.ShowNotice(pages.Junk().Notice());
    view.EndStatusLine();
    return EndOfFileRun(output, stopSignals.Signal(), unreadable);
}

}  // namespace tolvane::cli
