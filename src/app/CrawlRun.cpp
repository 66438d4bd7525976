#include "app/CrawlRun.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "app/CliMessages.h"
#include "app/CliView.h"
#include "app/CrawlPreparation.h"
#include "app/CrawlProgressFile.h"
#include "app/ExitCode.h"
#include "app/ResultOutput.h"
#include "app/StopSignals.h"
#include "engine/SearchEngine.h"
#include "net/CaresMailDomainChecker.h"
#include "net/CurlGlobal.h"
#include "net/CurlHttpClientFactory.h"
#include "net/QtTimerFactory.h"
#include "results/ResultList.h"
#include "session/DomainCheckedRows.h"
#include "sources/FileScan.h"
#include "sources/FolderScan.h"
#include "storage/CrawlStateFile.h"
#include "storage/SettingsText.h"
#include "storage/TextLines.h"

namespace tolvane::cli {

namespace {

// How often a folder scan lets the event loop hear of a stop signal.
constexpr auto kScanEventInterval = std::chrono::milliseconds(20);

// Names on stderr each PATH of a files command that names no file; the search passes over
// them in silence, as the window does.
void ReportMissingFiles(const std::vector<std::string>& paths) {
    FileChunkReader reader;
    for (const std::string& path : paths) {
        if (!reader.Open(path, true)) PrintMessage("no such file: " + path);
        reader.Close();
    }
}

// Appends the files the folder scan finds to the file list, as the window's "Add files" of the
// folder group does. The scan ends early once a stop signal has come (stopSignal not 0).
void AddFolderFiles(FilesTabOptions& files, const int& stopSignal) {
    if (files.location.empty()) return;
    const FolderScanCriteria criteria = FolderScanOf(files);
    auto lastEvents = std::chrono::steady_clock::now();
    FolderScanHooks hooks;
    hooks.fileFound = [&files](const std::string& path) { files.fileList.push_back(path); };
    hooks.cancelRequested = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastEvents >= kScanEventInterval) {
            lastEvents = now;
            QCoreApplication::processEvents();
        }
        return stopSignal != 0;
    };
    ScanFolders(criteria, hooks);
}

// The exit code of a search that ran, and what stderr says of its end. Every row found has
// been printed or goes to the output file now, except when not one page could be fetched: an
// output file is then left as it was.
ExitCode EndOfSearch(const SearchOutcome& outcome, ResultOutput& output, int stopSignal) {
    using Kind = SearchOutcome::Kind;
    switch (outcome.kind) {
        case Kind::NothingFetched:
            // Why each starting address failed is on stderr already.
            PrintMessage("not one page of the search could be fetched");
            return ExitCode::Failed;
        case Kind::Failed:
            if (!outcome.reason.empty()) PrintMessage(outcome.reason);
            if (outcome.counts.answeredRequests != 0) {
                if (std::optional<std::string> failure = output.Finish()) PrintMessage(*failure);
            }
            return ExitCode::Failed;
        case Kind::Stopped:
        case Kind::Finished:
        case Kind::MemoryBudgetReached:
            break;
    }
    // A keyword query may give no result page at all (an engine that shows more results on a
    // page than twice the pages wanted): the search ends at once, having had nothing to fetch.
    if (outcome.kind != Kind::Stopped && outcome.counts.startingAddresses == 0) {
        PrintMessage("the engine profile gives no result page to fetch");
    }
    if (std::optional<std::string> failure = output.Finish()) {
        PrintMessage(*failure);
        return ExitCode::Failed;
    }
    return outcome.kind == Kind::Stopped ? StoppedBySignal(stopSignal) : ExitCode::Success;
}

// Writes the progress; returns how long it took.
std::chrono::milliseconds TimedWrite(CrawlProgressWriter& progress, const SearchEngine& engine) {
    const auto start = std::chrono::steady_clock::now();
    progress.Write(engine);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// What --resume reads and --state writes: the search to go on from, and the writer of the
// progress. A files command has neither.
struct CrawlStateFiles {
    std::optional<ResumedSearch> resumed;
    std::unique_ptr<CrawlProgressWriter> progress;
};

// Reads --resume and makes sure --state replaces nothing but a state file, before anything is
// fetched; a refusal is told on stderr and comes back as its exit code.
std::variant<CrawlStateFiles, ExitCode> OpenCrawlState(const CrawlCommand& command,
                                                       const SearchOptions& options) {
    CrawlStateFiles state;
    if (command.tab == SearchTab::Files) return state;
    const std::string identity = SearchIdentity(command.tab, options);
    if (!command.resumeFile.empty()) {
        std::variant<ResumedSearch, std::string> read =
            ReadResumedSearch(command.resumeFile, command.tab, identity);
        if (std::string* failure = std::get_if<std::string>(&read)) {
            PrintMessage(*failure);
            return ExitCode::Refused;
        }
        state.resumed = std::move(std::get<ResumedSearch>(read));
    }
    if (!command.stateFile.empty()) {
        // A mistyped name must not cost the file it names (the list, the results).
        if (std::optional<std::string> refusal = CrawlStateReplacementRefusal(command.stateFile)) {
            PrintMessage("option --state: will not replace '" + command.stateFile +
                         "': " + *refusal + " (--state replaces nothing but a crawl state file)");
            return ExitCode::Refused;
        }
        state.progress =
            std::make_unique<CrawlProgressWriter>(command.stateFile, command.tab, identity,
                                                  SplitLines(FormatSettingsText(command.settings)));
    }
    return state;
}

// Sends each row the search finds to the output, and to the state file. With --check-domains
// a row goes out once its domain has answered, rows in their order; the checked rows come back
// so that the end of the run can wait for the last answers.
std::unique_ptr<DomainCheckedRows> RouteRows(const SearchOptions& options,
                                             const MailDomainCheckerFactory& domainCheckers,
                                             ResultList& results, ResultOutput& output,
                                             CrawlProgressWriter* progress) {
    results.SetRowsKept(false);
    if (!options.filters.checkDomains) {
        results.SetRowListener([&output, progress](const ResultRow& row) {
            if (progress) progress->AddRow(row);
            output.AddResultRow(row);
        });
        return nullptr;
    }
    auto checkedRows = std::make_unique<DomainCheckedRows>(
        domainCheckers, [&output](ResultRow row) { output.AddResultRow(std::move(row)); });
    if (const std::string failure = checkedRows->SetupFailure(); !failure.empty())
        PrintMessage("domains cannot be checked: " + failure);
    results.SetRowListener([rows = checkedRows.get(), progress](const ResultRow& row) {
        if (progress) progress->AddRow(row);
        rows->Add(row);
    });
    return checkedRows;
}

// The rows of the search resumed were printed by the run that found them; an output file,
// written at the end, gets them again.
void GoOnFrom(ResumedSearch& resumed, SearchEngine& engine, ResultOutput& output,
              CrawlProgressWriter* progress, bool toOutputFile) {
    for (ResultRow& row : resumed.rows) {
        if (progress) progress->AddRow(row);
        if (toOutputFile) output.AddResultRow(std::move(row));
    }
    resumed.rows.clear();
    engine.SetResumePoint(std::move(resumed.point));
}

// The last domain answers are awaited, unless a signal ends the wait: what has none then is
// "unknown".
void AwaitDomainAnswers(DomainCheckedRows& checkedRows, int stopSignal) {
    if (checkedRows.Waiting() == 0) return;
    if (stopSignal == 0) {
        checkedRows.SetOnIdle([] { QCoreApplication::quit(); });
        QCoreApplication::exec();
    }
    checkedRows.GiveUpWaiting();
}

}  // namespace

ExitCode RunCrawl(CrawlCommand command, int argc, char** argv) {
    if (std::optional<ExitCode> refused = PrepareCrawl(command)) return *refused;
    // Qt's own poll loop costs less per socket event than the GLib one, and a crawl is little
    // else than socket events: at 30 downloads it carries half as many pages again per second.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication application(argc, argv);

    int stopSignal = 0;
    std::function<void()> stopSearch;  // set once the search exists
    StopSignals stopOnSignal([&](int signalNumber) {
        // Stop dispatching and abort the transfers in flight; what was found is printed already,
        // or goes to the output file below.
        stopSignal = signalNumber;
        if (stopSearch) stopSearch();
        QCoreApplication::exit();
    });

    SearchOptions options = command.TakeOptions();
    std::variant<CrawlStateFiles, ExitCode> opened = OpenCrawlState(command, options);
    if (const ExitCode* refused = std::get_if<ExitCode>(&opened)) return *refused;
    CrawlStateFiles& state = std::get<CrawlStateFiles>(opened);
    CrawlProgressWriter* const progress = state.progress.get();
    const bool files = command.tab == SearchTab::Files;
    if (files) {
        ReportMissingFiles(options.files.fileList);
        AddFolderFiles(options.files, stopSignal);
        if (stopSignal != 0) return StoppedBySignal(stopSignal);
    }

    CurlGlobal curl;
    if (!curl.Ready()) {
        PrintMessage("the network library cannot start");
        return ExitCode::Failed;
    }
    CurlHttpClientFactory clients(curl);
    QtTimerFactory timers;
    SteadyMillisecondClock clock;
    ResultList results;
    // A crawl's rows go out one by one as its pages come in; a file search, which finds them
    // much faster, gives out what a file gave before the next one is read.
    // The search keeps no rows: the output prints each one and keeps a copy only when the end
    // needs them (a comma separated line, an output file).
    const bool toOutputFile = !command.outputFile.empty();
    ResultOutput output(stdout, command.format, std::move(command.outputFile),
                        files ? RowFlush::Buffered : RowFlush::EachRow,
                        ::isatty(STDOUT_FILENO) ? RowDisplay::Terminal : RowDisplay::Exact);
    const MailDomainCheckerFactory domainCheckers = [&command] {
        return std::make_unique<CaresMailDomainChecker>(
            MailDomainCheckSettings{.dnsServer = command.dnsServer});
    };
    const std::unique_ptr<DomainCheckedRows> checkedRows =
        RouteRows(options, domainCheckers, results, output, progress);

    CliView view(command.tab, ::isatty(STDERR_FILENO) ? stderr : nullptr);
    SearchEngine engine(view, results, clients, timers, clock);
    if (command.keepDropped) {
        engine.SetDroppedListener([&output](const ResultRow& row, JunkReason reason) {
            output.AddDroppedRow(row, reason);
        });
    }
    view.SetCountsSource([&engine, &results] {
        const CrawlProgress progress = engine.Progress();
        return CrawlCounts{progress.pages, progress.queued, progress.busy,
                           results.FoundEmails().Count()};
    });
    view.SetOnEnded([] { QCoreApplication::quit(); });
    if (files) view.SetOnFileRead([&output] { output.Flush(); });
    stopSearch = [&engine, &view] {
        engine.StopSearch();
        view.EndStatusLine();
    };

    if (state.resumed) GoOnFrom(*state.resumed, engine, output, progress, toOutputFile);
    QTimer progressTimer;
    if (progress) {
        QObject::connect(&progressTimer, &QTimer::timeout, [progress, &engine, &progressTimer] {
            progressTimer.setInterval(StateWriteIntervalAfter(TimedWrite(*progress, engine)));
        });
        progressTimer.start(kStateWriteIntervalMs);
    }

    const StartResult start = engine.StartSearch(std::move(options));
    if (!start.Started()) {
        PrintMessage(start.message);
        // A keyword profile that lacks a paging number is no fault of the options given.
        return start.refusal == StartResult::Refusal::ProfileWithoutPaging ? ExitCode::Failed
                                                                           : ExitCode::Refused;
    }
    // A search with nothing to fetch has ended already.
    if (!view.Outcome()) QCoreApplication::exec();
    if (progress) {
        progressTimer.stop();
        progress->Write(engine);
    }
    if (!view.Outcome()) {
        PrintMessage("the search ended without an outcome");
        return ExitCode::Failed;
    }
    if (checkedRows) AwaitDomainAnswers(*checkedRows, stopSignal);
    const ExitCode exitCode = EndOfSearch(*view.Outcome(), output, stopSignal);
    return exitCode == ExitCode::Success && progress && progress->WriteFailed()
               ? ExitCode::StateNotWritten
               : exitCode;
}

}  // namespace tolvane::cli
