/*
 * Catches SIGINT and SIGTERM in two ways. StopSignals uses a pipe: its handler writes the signal
 * number as one byte into a nonblocking pipe, and a QSocketNotifier on the read end calls
 * ReadSignal on the event loop, which hands the number to the callback. StopSignalFlag's handler
 * only stores the number for Signal() to return. Both classes rely on globals at file scope, so
 * only one object of each may exist at a time. Each destructor puts the default handlers back.
 */
#include "app/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace tolvane::cli {

namespace {

// A signal handler can reach nothing but globals; these are the pipe's two ends.
int signalPipe[2] = {-1, -1};

volatile std::sig_atomic_t flaggedSignal = 0;

extern "C" void FlagSignal(int signalNumber) {
    flaggedSignal = signalNumber;
}

extern "C" void WriteSignalToPipe(int signalNumber) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // The result is ignored: with O_NONBLOCK a full pipe loses the byte instead of blocking inside
    // the handler.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

StopSignals::StopSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    // If the pipe cannot be made, no handler is installed, so the signals keep their default
    // action.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadSignal(); });
    struct sigaction action {};
    action.sa_handler = &WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

StopSignals::~StopSignals() {
    // The default handlers return before the pipe is closed, so no handler writes to a closed end.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    notifier_.reset();
    for (int& end : signalPipe) {
        if (end >= 0) ::close(end);
        end = -1;
    }
}

void StopSignals::ReadSignal() {
    unsigned char byte = 0;
    if (::read(signalPipe[0], &byte, 1) == 1 && onSignal_) onSignal_(byte);
}

StopSignalFlag::StopSignalFlag() {
    // Cleared so that a signal flagged under an earlier object is not reported.
    flaggedSignal = 0;
    struct sigaction action {};
    action.sa_handler = &FlagSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

StopSignalFlag::~StopSignalFlag() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

int StopSignalFlag::Signal() const {
    return flaggedSignal;
}

}  // namespace tolvane::cli
