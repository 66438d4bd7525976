#include "app/DomainCheckRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "analysis/MessageText.h"
#include "analysis/TextHelpers.h"
#include "analysis/email/EmailPattern.h"
#include "app/CliMessages.h"
#include "app/ExitCode.h"
#include "app/RowPrinter.h"
#include "app/StopSignals.h"
#include "net/CaresMailDomainChecker.h"
#include "session/DomainCheckStage.h"
#include "storage/RegularFile.h"
#include "storage/TextLines.h"

namespace tolvane::cli {

namespace {

// The status of a line that holds something else than one address.
constexpr std::string_view kNotAnAddress = "not-an-address";
// Lines read ahead of the first one not yet printed, so that many look-ups run at once while a
// file of any size costs no more memory than these (and the lines of one read).
constexpr std::size_t kLinesAhead = 4096;
constexpr std::size_t kReadSize = 64 * 1024;
constexpr int kReadsAtOnce = 16;
// Of a longer line only the start is kept: no address is this long (RFC 5321 §4.5.3.1.3 allows
// a path of 256 bytes).
constexpr std::size_t kLongestLine = 1024;

// Where the lines come from: a regular file, read whenever lines are wanted, or stdin, which
// may be a pipe or a terminal that has nothing yet; that is read when its notifier says so.
class AddressInput {
  public:
    // An empty path is stdin.
    explicit AddressInput(const std::string& path) : path_(path) {
        if (!path.empty()) {
            file_.emplace(path);
            return;
        }
        struct stat status {};
        if (::fstat(STDIN_FILENO, &status) != 0) {
            failure_ = std::generic_category().message(errno);  // closed
            return;
        }
        waits_ = !S_ISREG(status.st_mode);
    }

    // Why the file or stdin cannot be read; nothing when it can.
    std::optional<std::string> OpenFailure() const {
        if (!file_) return failure_.empty() ? std::nullopt : std::optional(Failure());
        if (file_->Opened()) return std::nullopt;
        return CannotReadMessage(path_, file_->Missing() ? "no such file" : file_->Failure());
    }
    // Whether a read may have to wait; then it is made only once the notifier says it will not.
    bool Waits() const { return waits_; }
    // The bytes read, 0 at the end, nothing when the read failed (Failure() says why).
    std::optional<std::size_t> Read(std::span<char> buffer) {
        if (file_) return file_->Read(buffer);
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno == EINTR) continue;
            failure_ = std::generic_category().message(errno);
            return std::nullopt;
        }
    }
    std::string Failure() const {
        return CannotReadMessage(file_ ? path_ : "stdin", file_ ? file_->Failure() : failure_);
    }

  private:
    std::string path_;
    std::optional<RegularFile> file_;
    bool waits_ = false;
    std::string failure_;
};

// The lines of the input on their way out: taken in while fewer than kLinesAhead wait, each
// printed with its status once it and all before it have one.
class DomainCheckLines {
  public:
    DomainCheckLines(AddressInput& input, const MailDomainCheckerFactory& makeChecker,
                     std::FILE* output)
        : input_(input),
          stage_(makeChecker, [this](const std::string& address,
                                     MailDomainStatus status) { Settle(address, status); }),
          output_(output),
          lines_(kLongestLine, [this](const StreamedLine& line) { Take(line); }),
          buffer_(kReadSize) {
        resume_.setSingleShot(true);
        resume_.setInterval(0);
        QObject::connect(&resume_, &QTimer::timeout, [this] { Pump(); });
        if (input_.Waits()) {
            notifier_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
            notifier_->setEnabled(false);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
                ReadChunk();
                Pump();
            });
        }
    }

    // Prints what can be printed, reads while lines are wanted, and ends the event loop once
    // every line is printed.
    void Pump() {
        Print();
        for (int reads = 0; !inputEnded_ && window_.size() < kLinesAhead && !input_.Waits();) {
            // A file of lines without addresses (nothing to wait for) lets the event loop see
            // a stop signal now and then.
            if (++reads > kReadsAtOnce) {
                resume_.start();
                return;
            }
            ReadChunk();
            Print();
        }
        if (notifier_) notifier_->setEnabled(!inputEnded_ && window_.size() < kLinesAhead);
        if (inputEnded_ && window_.empty() && !ended_) {
            ended_ = true;
            QCoreApplication::exit();
        }
    }

    bool Ended() const { return ended_; }
    // Why the checker cannot look domains up; empty when it can.
    std::string SetupFailure() const { return stage_.SetupFailure(); }
    // What kept the input from being read to its end; nothing when it was.
    const std::optional<std::string>& ReadFailure() const { return readFailure_; }

  private:
    struct Entry {
        std::string shown;
        std::string_view status;  // empty until known
    };

    void ReadChunk() {
        const std::optional<std::size_t> got = input_.Read(buffer_);
        if (!got) {
            readFailure_ = input_.Failure();
            inputEnded_ = true;
        } else if (*got == 0) {
            lines_.Finish();
            inputEnded_ = true;
        } else {
            lines_.Add(std::string_view(buffer_.data(), *got));
        }
    }

    void Take(const StreamedLine& line) {
        const bool whole = line.length == line.text.size();
        const std::string_view text = TrimControlAndSpace(line.text);
        if (whole && text.empty()) return;
        if (whole && EmailPattern::MatchesWhole(text)) {
            const std::uint64_t number = firstNumber_ + window_.size();
            window_.push_back(Entry{std::string(text), {}});
            waitingByAddress_[window_.back().shown].push_back(number);
            stage_.Check(text);
            return;
        }
        // Shown on one line of two fields, whatever bytes it holds.
        const std::string shown =
            whole ? std::string(text) : QuotedInMessage(line.text, line.length);
        window_.push_back(Entry{ReplaceControlsForTerminal(shown), kNotAnAddress});
    }

    // An address's status settles the first of its lines still waiting.
    void Settle(const std::string& address, MailDomainStatus status) {
        const auto waiting = waitingByAddress_.find(address);
        if (waiting == waitingByAddress_.end()) return;
        const std::uint64_t number = waiting->second.front();
        waiting->second.pop_front();
        if (waiting->second.empty()) waitingByAddress_.erase(waiting);
        window_[number - firstNumber_].status = MailDomainStatusName(status);
        Pump();
    }

    void Print() {
        while (!window_.empty() && !window_.front().status.empty()) {
            const Entry& entry = window_.front();
            std::fwrite(entry.shown.data(), 1, entry.shown.size(), output_);
            std::fputc('\t', output_);
            std::fwrite(entry.status.data(), 1, entry.status.size(), output_);
            std::fputc('\n', output_);
            window_.pop_front();
            ++firstNumber_;
        }
    }

    AddressInput& input_;
    DomainCheckStage stage_;
    std::FILE* output_;
    LineGatherer lines_;
    std::vector<char> buffer_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer resume_;
    std::deque<Entry> window_;
    std::uint64_t firstNumber_ = 0;  // the number of the line at the front of window_
    // The numbers of the lines waiting for an address's status, first read first.
    std::unordered_map<std::string, std::deque<std::uint64_t>> waitingByAddress_;
    bool inputEnded_ = false;
    bool ended_ = false;
    std::optional<std::string> readFailure_;
};

}  // namespace

ExitCode RunDomainCheck(const DomainCheckCommand& command, int argc, char** argv) {
    AddressInput input(command.file);
    if (const std::optional<std::string> failure = input.OpenFailure()) {
        PrintMessage(*failure);
        return ExitCode::Refused;
    }
    // Set when stdout refuses the statuses; before the application, which outlives its use.
    bool writeFailed = false;
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication application(argc, argv);
    int stopSignal = 0;
    StopSignals stopOnSignal([&stopSignal](int signalNumber) {
        stopSignal = signalNumber;
        QCoreApplication::exit();
    });

    const MailDomainCheckerFactory domainCheckers = [&command] {
        return std::make_unique<CaresMailDomainChecker>(
            MailDomainCheckSettings{.dnsServer = command.dnsServer});
    };
    DomainCheckLines lines(input, domainCheckers, stdout);
    if (const std::string failure = lines.SetupFailure(); !failure.empty()) {
        PrintMessage("the DNS resolver cannot be used: " + failure);
        return ExitCode::Failed;
    }
    // The statuses go out in bursts as answers come; a pipe sees each burst before the program
    // waits again.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     [&writeFailed] {
                         if (writeFailed || std::fflush(stdout) == 0) return;
                         writeFailed = true;
                         QCoreApplication::exit();
                     });
    lines.Pump();
    if (!lines.Ended()) QCoreApplication::exec();
    if (std::fflush(stdout) != 0 || writeFailed) {
        PrintMessage("cannot write the results");
        return ExitCode::Failed;
    }
    if (stopSignal != 0) return StoppedBySignal(stopSignal);
    if (lines.ReadFailure()) {
        PrintMessage(*lines.ReadFailure());
        return ExitCode::Failed;
    }
    return ExitCode::Success;
}

}  // namespace tolvane::cli
