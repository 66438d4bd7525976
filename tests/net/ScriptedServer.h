#pragma once

#include <QProcess>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane {

// One request as scripted_server.py logged it.
struct ReceivedRequest {
    int connection = 0;
    std::string line;  // "GET /path HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;

    // The first header of that name (any letter case).
    std::optional<std::string> Header(std::string_view name) const;
    // The request target of the request line.
    std::string Target() const;
};

// scripted_server.py, run for one test on 127.0.0.1 and an ephemeral port.
class ScriptedServer {
  public:
    // extraArguments: e.g. {"--tls", certFile, keyFile}.
    explicit ScriptedServer(const QStringList& extraArguments = {});
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    bool Running() const { return port_ != 0; }
    int Port() const { return port_; }
    std::string Url(std::string_view pathAndQuery, std::string_view host = "127.0.0.1",
                    std::string_view scheme = "http") const;
    // The requests received so far. The server logs a request before it answers, so once a
    // client has its answer the request is here; atLeast waits for requests still under way.
    const std::vector<ReceivedRequest>& Requests(std::size_t atLeast = 0, int timeoutMs = 5000);

  private:
    void ReadLog(int waitMs);

    QProcess process_;
    int port_ = 0;
    std::vector<ReceivedRequest> requests_;
};

}  // namespace tolvane
