#include "app/CrawlRun.h"

#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <iostream>

#include "app/CliView.h"
#include "app/CrawlSetup.h"
#include "app/RowPrinter.h"
#include "app/SavedSettings.h"
#include "app/StopSignals.h"
#include "engine/SearchEngine.h"
#include "net/CurlGlobal.h"
#include "net/CurlHttpClientFactory.h"
#include "net/QtTimerFactory.h"
#include "results/ResultList.h"
#include "storage/DataFolders.h"

namespace tolvane::cli {

namespace {

// The exit code of a process that a signal ended, as shells report it.
constexpr int kSignalExitBase = 128;

}  // namespace

int RunCrawl(CrawlCommand command, int argc, char** argv) {
    if (command.savedSettings) {
        const SavedSettings saved = ReadSavedSettings(LocateDataFolders().dataFolder);
        for (const std::string& notice : saved.notices)
            std::fprintf(stderr, "tolvane-cli: %s\n", notice.c_str());
        UseSavedSettings(saved, command);
    }
    if (auto error = CompleteCrawlOptions(command, std::cin)) {
        std::fprintf(stderr, "tolvane-cli: %s\n", error->message.c_str());
        return 2;
    }
    // Qt's own poll loop costs less per socket event than the GLib one, and a crawl is little
    // else than socket events: at 30 downloads it carries half as many pages again per second.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication application(argc, argv);
    CurlGlobal curl;
    if (!curl.Ready()) {
        std::fprintf(stderr, "tolvane-cli: the network library cannot start\n");
        return 1;
    }
    CurlHttpClientFactory clients(curl);
    QtTimerFactory timers;
    SteadyMillisecondClock clock;
    ResultList results;
    RowPrinter printer(stdout, command.format, RowFlush::EachRow,
                       ::isatty(STDOUT_FILENO) ? RowDisplay::Terminal : RowDisplay::Exact);
    results.SetRowListener([&printer](const ResultRow& row) { printer.AddResultRow(row); });

    CliView view(std::move(command.options), ::isatty(STDERR_FILENO) ? stderr : nullptr);
    SearchEngine engine(view, results, clients, timers, clock);
    view.SetCountsSource([&engine, &results] {
        const CrawlProgress progress = engine.Progress();
        return CrawlCounts{progress.pages, progress.queued, progress.busy,
                           results.FoundEmails().Count()};
    });
    view.SetOnFinished([] { QCoreApplication::quit(); });

    int stopSignal = 0;
    StopSignals stopOnSignal([&](int signalNumber) {
        // Stop dispatching and abort the transfers in flight; what was found is printed already.
        stopSignal = signalNumber;
        engine.PauseSearch();
        view.EndStatusLine();
        QCoreApplication::exit();
    });

    engine.StartSearch();
    if (!view.Warnings().empty()) {
        std::fprintf(stderr, "tolvane-cli: %s\n", view.Warnings().front().c_str());
        return 2;
    }
    if (engine.FinishCount() == 0) QCoreApplication::exec();
    if (!printer.Flush()) {
        std::fprintf(stderr, "tolvane-cli: cannot write the results\n");
        return 1;
    }
    if (stopSignal != 0) return kSignalExitBase + stopSignal;
    if (view.Failed()) return 1;
    if (engine.AnsweredRequests() == 0) {
        // Why each starting address failed is on stderr already.
        std::fprintf(stderr, "tolvane-cli: not one page of the search could be fetched\n");
        return 1;
    }
    return 0;
}

}  // namespace tolvane::cli
