#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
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

// tests/net/socks_server.py on 127.0.0.1, a SOCKS5 and SOCKS4/4a proxy to loopback addresses
// that logs a line per connection to the file.
class SocksServer : public ScriptServer {
  public:
    explicit SocksServer(const std::string& logPath, std::vector<std::string> more = {})
        : ScriptServer("../net/socks_server.py", Arguments(logPath, std::move(more))) {}

  private:
    static std::vector<std::string> Arguments(const std::string& logPath,
                                              std::vector<std::string> more) {
        more.insert(more.begin(), {"--log", logPath});
        return more;
    }
};

// serve_silent.py: a server that takes connections and never answers them, or, trickling, sends
// the start of an answer one byte a second.
enum class Silence { Silent, Trickle };
class SilentServer : public ScriptServer {
  public:
    explicit SilentServer(Silence silence)
        : ScriptServer("serve_silent.py", silence == Silence::Trickle
                                              ? std::vector<std::string>{"--trickle"}
                                              : std::vector<std::string>{}) {}
};

}  // namespace tolvane::testing
