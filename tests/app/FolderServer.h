#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ChildProcess.h"

namespace tolvane::testing {

// A folder of the test data served over HTTP on 127.0.0.1 while the object lives.
class FolderServer {
  public:
    // With a log path, the server appends the path of every request it answers to that file.
    explicit FolderServer(const std::string& folder, const std::string& logPath = "") {
        std::vector<std::string> argv{
            "python3", std::string(TOLVANE_SOURCE_DIR) + "/tests/app/serve_folder.py", folder};
        if (!logPath.empty()) argv.insert(argv.end(), {"--log", logPath});
        const StartedChild child = StartWithStdoutPipe(argv);
        pid_ = child.pid;
        if (child.stdoutFd < 0) return;
        FILE* out = ::fdopen(child.stdoutFd, "r");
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
