#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tolvane::testing {

// A folder of the test data served over HTTP on 127.0.0.1 while the object lives.
class FolderServer {
  public:
    // With a log path, the server appends the path of every request it answers to that file.
    explicit FolderServer(const std::string& folder, const std::string& logPath = "") {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            std::string script = std::string(TOLVANE_SOURCE_DIR) + "/tests/app/serve_folder.py";
            if (logPath.empty()) {
                ::execlp("python3", "python3", script.c_str(), folder.c_str(), nullptr);
            } else {
                ::execlp("python3", "python3", script.c_str(), folder.c_str(), "--log",
                         logPath.c_str(), nullptr);
            }
            ::_exit(127);
        }
        ::close(fds[1]);
        FILE* out = ::fdopen(fds[0], "r");
        char line[32] = {};
        if (out != nullptr && std::fgets(line, sizeof line, out) != nullptr)
            port_ = std::atoi(line);
        if (out != nullptr) std::fclose(out);
    }
    ~FolderServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    FolderServer(const FolderServer&) = delete;
    FolderServer& operator=(const FolderServer&) = delete;
    int Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace tolvane::testing
