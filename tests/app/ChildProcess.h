#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tolvane::testing {

struct StartedChild {
    pid_t pid = -1;
    int stdoutFd = -1;  // the read end of the child's stdout; -1 when it could not start
};

// Starts a program (found on PATH) with its stdout on a pipe that the caller reads. The program
// is killed when the calling process ends.
inline StartedChild StartWithStdoutPipe(const std::vector<std::string>& argv) {
    int fds[2];
    if (argv.empty() || ::pipe(fds) != 0) return {};
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A server left behind by a test that died would keep the test's output pipe open, and
        // CTest would wait for it to the end of its time-out: the child goes with the test.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return {};
    }
    return StartedChild{pid, fds[0]};
}

}  // namespace tolvane::testing
