#pragma once

namespace tolvane::cli {

// How tolvane-cli ends; docs/cli.md lists the codes for users, and scripts rely on each value.
enum class ExitCode : int {
    Success = 0,
    // The run could not do its work: not one page fetched, a file unreadable, the results not
    // written, the search unable to go on.
    Failed = 1,
    // The command line, or a file it names, cannot run; nothing was fetched or written.
    Refused = 2,
    // A crawl that ended as it would have with Success, but whose --state file was not written.
    StateNotWritten = 3,
};

// The exit code of a process that a signal ended, as shells report it: 128 + the signal.
constexpr ExitCode StoppedBySignal(int signalNumber) {
    return static_cast<ExitCode>(128 + signalNumber);
}

constexpr int ExitStatus(ExitCode code) {
    return static_cast<int>(code);
}

}  // namespace tolvane::cli
