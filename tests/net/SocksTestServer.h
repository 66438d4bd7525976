#pragma once

#include <QProcess>

#include <string>
#include <vector>

#include "storage/TempFolder.h"

namespace tolvane {

// socks_server.py, a SOCKS5 and SOCKS4/4a proxy to loopback addresses, run for one test on
// 127.0.0.1 and an ephemeral port.
class SocksTestServer {
  public:
    SocksTestServer();
    ~SocksTestServer();
    SocksTestServer(const SocksTestServer&) = delete;
    SocksTestServer& operator=(const SocksTestServer&) = delete;

    bool Running() const { return port_ != 0; }
    int Port() const { return port_; }
    // What the proxy logged, a line per connection in order: "1 socks5 domain localhost 8080"
    // for a CONNECT, "1 refused why" for a refusal. A CONNECT is logged before it is answered.
    std::vector<std::string> Log() const;

  private:
    testing::TempFolder folder_;
    QProcess process_;
    int port_ = 0;
};

}  // namespace tolvane
