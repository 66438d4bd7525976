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

// A loopback server: a Python script that prints the port it got on its first line and serves
// until it is killed, running while the object lives. The script's path is taken from tests/app/
// ("serve_folder.py", "../net/dns_server.py").
class ScriptServer {
  public:
    ScriptServer(const std::string& script, const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{"python3",
                                      std::string(TOLVANE_SOURCE_DIR) + "/tests/app/" + script};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const StartedChild child = StartWithStdoutPipe(argv);
        pid_ = child.pid;
        if (child.stdoutFd < 0) return;
        FILE* out = ::fdopen(child.stdoutFd, "r");
        char line[32] = {};
        if (out != nullptr && std::fgets(line, sizeof line, out) != nullptr)
            port_ = std::atoi(line);
        if (out != nullptr) std::fclose(out);
    }
    ~ScriptServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;
    int Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// A folder of the test data served over HTTP on 127.0.0.1 (serve_folder.py). With a log path,
// the server appends the path of every request it answers to that file; with a hold, every
// answer waits that many seconds.
class FolderServer : public ScriptServer {
  public:
    explicit FolderServer(const std::string& folder, const std::string& logPath = "",
                          const std::string& holdSeconds = "")
        : ScriptServer("serve_folder.py", Arguments(folder, logPath, holdSeconds)) {}

  private:
    static std::vector<std::string> Arguments(const std::string& folder, const std::string& logPath,
                                              const std::string& holdSeconds) {
        std::vector<std::string> arguments{folder};
        if (!logPath.empty()) arguments.insert(arguments.end(), {"--log", logPath});
        if (!holdSeconds.empty()) arguments.insert(arguments.end(), {"--hold", holdSeconds});
        return arguments;
    }
};

}  // namespace tolvane::testing
