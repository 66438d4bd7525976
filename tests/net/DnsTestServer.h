#pragma once

#include <QProcess>

#include <string>
#include <vector>

#include "storage/TempFolder.h"

namespace tolvane {

// dns_server.py, run for one test on 127.0.0.1 and an ephemeral port, logging its queries.
class DnsTestServer {
  public:
    // What its TCP port does when a truncated answer sends the client there.
    enum class Tcp { Refuse, Close, Serve };

    // delayMs: how long every answer waits. holdUntilNames: no answer goes out before that many
    // different names have been asked (0: none is held).
    explicit DnsTestServer(int delayMs = 0, Tcp tcp = Tcp::Refuse, int holdUntilNames = 0);
    ~DnsTestServer();
    DnsTestServer(const DnsTestServer&) = delete;
    DnsTestServer& operator=(const DnsTestServer&) = delete;

    bool Running() const { return port_ != 0; }
    // "127.0.0.1:PORT", as a checker's dnsServer.
    std::string Address() const;
    // The queries received so far, "NAME TYPE" each (the name as the client wrote it), in order.
    std::vector<std::string> Queries() const;

  private:
    testing::TempFolder folder_;
    QProcess process_;
    int port_ = 0;
};

}  // namespace tolvane
