// The main window under load, built as the program builds it and shown on the offscreen platform.
//
//   window_bench crawl URL [THREADS]
//       Types URL into "Starting URL:", sets "Max threads to run:" (30 unless given) and clicks
//       Start; until the finish notice, a 10 ms timer ticks on the window's event loop. Prints the
//       pages and rows, the wall time, and the longest and 99th-percentile gaps between two ticks
//       (goal: the longest under 100 ms).
//   window_bench sort [ROWS]
//       Fills the results list with 100,000 rows (or ROWS) made by a seeded generator, shows them,
//       then clicks each column header in turn and times the click until the view has re-sorted
//       and painted (goal: each under 0.5 s). The rows are first in the order found, then in the
//       order of the previous column; the email column is clicked again at the end.
//
// The passwords go to a store in memory; the data folder is a new temporary XDG_DATA_HOME.
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/EngineTime.h"
#include "net/CaresMailDomainChecker.h"
#include "net/CurlGlobal.h"
#include "net/CurlHttpClientFactory.h"
#include "net/QtTimerFactory.h"
#include "results/ResultSort.h"
#include "storage/DataFolders.h"
#include "storage/MemoryCredentialStore.h"
#include "ui/GuardedApplication.h"
#include "ui/MainWindow.h"
#include "ui/ResultsModel.h"
#include "ui/WindowDialogs.h"

namespace {

using namespace tolvane;
using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Dialogs that never block: every box is answered at once, and the finish notice ends the wait.
class AnsweringDialogs : public WindowDialogs {
  public:
    void ShowWarning(const QString& message) override {
        std::fprintf(stderr, "window_bench: warning: %s\n", qPrintable(message));
        ++warnings;
    }
    void ShowInformation(const QString& title, const QString& message) override {
        std::fprintf(stderr, "window_bench: %s: %s\n", qPrintable(title), qPrintable(message));
        ++informations;
        if (onInformation) onInformation();
    }
    ClearAnswer AskYesNoCancel(const QString&) override { return ClearAnswer::Yes; }
    SaveQuestionAnswer AskYesNo(const QString&) override { return SaveQuestionAnswer::No; }
    QString SaveFileName(const QString&, const QString&) override { return {}; }
    QString OpenFileName(const QString&) override { return {}; }
    QStringList OpenFileNames(const QString&, const QString&) override { return {}; }
    QString FolderName() override { return {}; }
    bool OpenUrl(const QUrl&) override { return false; }

    int warnings = 0;
    int informations = 0;
    std::function<void()> onInformation;
};

// A new temporary folder as XDG_DATA_HOME, so that the window reads and writes no user's files.
class TemporaryDataHome {
  public:
    TemporaryDataHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tolvane-window-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("window_bench: mkdtemp");
            std::exit(1);
        }
        path_ = pattern;
        ::setenv("XDG_DATA_HOME", path_.c_str(), 1);
    }
    ~TemporaryDataHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDataHome(const TemporaryDataHome&) = delete;
    TemporaryDataHome& operator=(const TemporaryDataHome&) = delete;

  private:
    std::filesystem::path path_;
};

// The window with the program's own services, except for the dialogs and the password store.
class BenchWindow {
  public:
    BenchWindow() : clients_(curl_) {
        DataFolders folders = LocateDataFolders();
        // A program folder of its own: no "showalltabs.txt" and no files of a previous run.
        folders.programFolder = folders.dataFolder / "program" / "";
        std::filesystem::create_directories(folders.programFolder);
        window_ = std::make_unique<MainWindow>(
            WindowServices{folders, credentials_, dialogs, clients_, timers_, clock_,
                           [] { return std::make_unique<CaresMailDomainChecker>(); }});
        window_->Startup();
        window_->resize(1000, 800);
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get())) {
            std::fprintf(stderr, "window_bench: the window was not shown\n");
            std::exit(1);
        }
    }
    ~BenchWindow() {
        window_->Results().SetResultsSaved(true);
        window_->close();
    }
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    MainWindow& Window() { return *window_; }
    template <class Widget>
    Widget& Find(const char* name) {
        auto* widget = window_->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            std::fprintf(stderr, "window_bench: the window has no %s\n", name);
            std::exit(1);
        }
        return *widget;
    }

    AnsweringDialogs dialogs;

  private:
    TemporaryDataHome dataHome_;
    CurlGlobal curl_;
    CurlHttpClientFactory clients_;
    QtTimerFactory timers_;
    SteadyMillisecondClock clock_;
    MemoryCredentialStore credentials_;
    std::unique_ptr<MainWindow> window_;
};

int Crawl(const QString& url, int threads) {
    BenchWindow bench;
    QEventLoop finished;
    bench.dialogs.onInformation = [&] { QTimer::singleShot(0, &finished, &QEventLoop::quit); };

    auto& startingUrl = bench.Find<QComboBox>("ComboBox4");
    startingUrl.setEditText(url);
    bench.Find<QSpinBox>("SpinEdit2").setValue(threads);
    auto& start = bench.Find<QPushButton>("StartButton");

    std::vector<Clock::time_point> ticks;
    ticks.reserve(1 << 16);
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticks.push_back(Clock::now()); });

    const Clock::time_point began = Clock::now();
    ticks.push_back(began);
    ticker.start();
    QTest::mouseClick(&start, Qt::LeftButton);
    // The deadline only keeps a broken run from hanging the benchmarks.
    QTimer::singleShot(600'000, &finished, &QEventLoop::quit);
    if (bench.dialogs.informations == 0) finished.exec();
    const Clock::time_point ended = Clock::now();
    ticker.stop();
    ticks.push_back(ended);

    std::vector<double> gaps;
    for (std::size_t i = 1; i < ticks.size(); ++i)
        gaps.push_back(MillisecondsBetween(ticks[i - 1], ticks[i]));
    std::sort(gaps.begin(), gaps.end());
    const double longest = gaps.back();
    const double p99 = gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)];

    if (bench.dialogs.informations == 0) {
        std::printf("The search did not finish within 10 minutes.\n");
        return 1;
    }
    // Rows still waiting for the event loop reach the table.
    QCoreApplication::processEvents();
    std::printf(
        "| threads | status | rows | seconds | ticks | longest gap ms | 99th percentile gap "
        "ms |\n|--:|---|--:|--:|--:|--:|--:|\n");
    std::printf("| %d | %s | %zu | %.2f | %zu | %.1f | %.1f |\n", threads,
                qPrintable(bench.Find<QLabel>("StatusPanel2").text()),
                bench.Window().Results().RowCount(), MillisecondsBetween(began, ended) / 1000,
                ticks.size() - 2, longest, p99);
    const bool met = longest < 100 && bench.dialogs.warnings == 0;
    std::printf("Longest gap %.1f ms: %s the goal of 100 ms.\n", longest,
                met ? "under" : "NOT under");
    return met ? 0 : 1;
}

std::string RandomWord(std::mt19937& random, int minLength, int maxLength) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int length = minLength + static_cast<int>(random() % (maxLength - minLength + 1));
    std::string word;
    for (int i = 0; i < length; ++i)
        word += kLetters[random() % (sizeof kLetters - 1)];
    return word;
}

// Rows as a crawl of a few sites leaves them: pages of 1 to 19 rows sharing their title and
// location, addresses of random names, a caption on about one row in three.
void AddRows(ResultList& results, std::size_t count) {
    std::mt19937 random(7);
    for (int page = 0; results.RowCount() < count; ++page) {
        const std::string site = "http://www." + std::to_string(page % 7) + "example.com/";
        const SharedText location(site + "catalogue/" + RandomWord(random, 3, 10) + "/" +
                                  std::to_string(page) + ".html");
        const SharedText title("Example Trading Company - " + RandomWord(random, 4, 12) + " " +
                               std::to_string(page));
        const int found = 1 + static_cast<int>(random() % 19);
        for (int i = 0; i < found && results.RowCount() < count; ++i) {
            std::string email = RandomWord(random, 2, 9) + "." + RandomWord(random, 2, 12) +
                                std::to_string(random() % 1000) + "@" + RandomWord(random, 3, 10) +
                                ".com";
            std::string caption = random() % 3 == 0 ? "Write to " + RandomWord(random, 3, 12) : "";
            results.AddResultRow({std::move(email), title, location, std::move(caption)});
        }
    }
}

int Sort(std::size_t rowCount) {
    BenchWindow bench;
    auto& table = bench.Find<QTableView>("results");
    QHeaderView& header = *table.horizontalHeader();
    if (!header.isVisible()) {
        std::fprintf(stderr, "window_bench: the results table is not shown\n");
        return 1;
    }
    const Clock::time_point fillBegan = Clock::now();
    AddRows(bench.Window().Results(), rowCount);
    QCoreApplication::processEvents();
    table.viewport()->repaint();
    const double fillMs = MillisecondsBetween(fillBegan, Clock::now());
    if (table.model()->rowCount() != static_cast<int>(rowCount)) {
        std::fprintf(stderr, "window_bench: the table shows %d rows of %zu\n",
                     table.model()->rowCount(), rowCount);
        return 1;
    }

    std::printf("%zu rows added and shown in %.0f ms.\n", rowCount, fillMs);
    std::printf("| column | ms from the header click to the sorted rows painted |\n|---|--:|\n");
    bool met = true;
    const int columns = table.model()->columnCount();
    for (int click = 0; click <= columns; ++click) {
        const int column = click % columns;
        const QString caption = table.model()->headerData(column, Qt::Horizontal).toString();
        const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                        header.height() / 2);
        const Clock::time_point began = Clock::now();
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        table.viewport()->repaint();
        const double ms = MillisecondsBetween(began, Clock::now());
        // The click must have sorted what the table shows (checked after the timing).
        const QAbstractItemModel& model = *table.model();
        for (int row = 1; row < model.rowCount(); ++row) {
            const QByteArray before = model.index(row - 1, column).data().toString().toUtf8();
            const QByteArray after = model.index(row, column).data().toString().toUtf8();
            if (CompareResultTexts(before.toStdString(), after.toStdString()) > 0) {
                std::fprintf(stderr,
                             "window_bench: after the click on %s, row %d is out of order\n",
                             qPrintable(caption), row);
                return 1;
            }
        }
        std::printf("| %s%s | %.0f |\n", qPrintable(caption), click == columns ? " (again)" : "",
                    ms);
        met = met && ms < 500;
    }
    std::printf("Every sort %s the goal of 500 ms.\n", met ? "under" : "NOT under");
    return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    tolvane::GuardedApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("crawl"))
        return Crawl(arguments[2], arguments.size() > 3 ? arguments[3].toInt() : 30);
    if (arguments.size() >= 2 && arguments[1] == QLatin1String("sort"))
        return Sort(arguments.size() > 2 ? arguments[2].toULongLong() : 100'000);
    std::fprintf(stderr, "usage: window_bench crawl URL [THREADS] | window_bench sort [ROWS]\n");
    return 2;
}
