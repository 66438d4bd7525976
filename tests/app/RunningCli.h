#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "app/ChildProcess.h"

namespace tolvane::testing {

// tolvane-cli with its stdout on a pipe that the test reads while the program runs.
class RunningCli {
  public:
    explicit RunningCli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), TOLVANE_CLI_PATH);
        const StartedChild child = StartWithStdoutPipe(arguments);
        pid_ = child.pid;
        out_ = child.stdoutFd;
    }
    ~RunningCli() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    RunningCli(const RunningCli&) = delete;
    RunningCli& operator=(const RunningCli&) = delete;

    // Reads stdout until it holds the text or the time is up; whether it does.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
        return ReadUntil([&] { return output_.find(text) != std::string::npos; }, limit);
    }
    // Reads stdout until it holds that many line ends or the time is up; whether it does.
    bool WaitForLines(std::size_t count, std::chrono::milliseconds limit) {
        return ReadUntil([&] { return LineCount() >= count; }, limit);
    }
    // Reads stdout to its end (the program and its children have closed it) or until the time
    // is up; whether the end came.
    bool ReadToEnd(std::chrono::milliseconds limit) {
        return ReadUntil([&] { return ended_; }, limit);
    }
    std::size_t LineCount() const {
        return static_cast<std::size_t>(std::count(output_.begin(), output_.end(), '\n'));
    }

    // The exit code once the program has ended by itself, -2 when a signal killed it, or -1 when
    // it is still running at the limit.
    int WaitForExit(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    pid_t Pid() const { return pid_; }
    const std::string& Output() const { return output_; }

  private:
    // Reads stdout until done() holds, the output ends or the time is up; done().
    template <typename Done>
    bool ReadUntil(const Done& done, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            pollfd poll{out_, POLLIN, 0};
            if (::poll(&poll, 1, 100) <= 0) continue;
            char chunk[4096];
            const ssize_t got = ::read(out_, chunk, sizeof chunk);
            if (got <= 0) {
                ended_ = true;
                break;
            }
            output_.append(chunk, static_cast<std::size_t>(got));
        }
        return done();
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    bool ended_ = false;  // stdout has been read to its end
    std::string output_;
};

}  // namespace tolvane::testing
