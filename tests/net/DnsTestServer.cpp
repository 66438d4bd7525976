/*
 * Starts dns_server.py as a child process for one test and learns its port from the first line it
 * prints. It reads back the queries the server logs to a file in a temporary folder. The process
 * is stopped on destruction.
 */
#include "DnsTestServer.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <sstream>

namespace tolvane {

namespace {

// Refuse, and any value outside the enum, gives "refuse".
QString TcpMode(DnsTestServer::Tcp tcp) {
    switch (tcp) {
        case DnsTestServer::Tcp::Close:
            return QStringLiteral("close");
        case DnsTestServer::Tcp::Serve:
            return QStringLiteral("serve");
        case DnsTestServer::Tcp::Refuse:
            break;
    }
    return QStringLiteral("refuse");
}

}  // namespace

DnsTestServer::DnsTestServer(int delayMs, Tcp tcp, int holdUntilNames) {
    // Its error output goes to the test's, so a failing script shows why.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(
        QStringLiteral(TOLVANE_PYTHON3),
        {QStringLiteral(TOLVANE_NET_TEST_DIR "/dns_server.py"), QStringLiteral("--delay-ms"),
         QString::number(delayMs), QStringLiteral("--log"),
         QString::fromStdString((folder_.Path() / "queries.log").string()), QStringLiteral("--tcp"),
         TcpMode(tcp), QStringLiteral("--hold-until-names"), QString::number(holdUntilNames)});
    // A failed start, or no line within 10 seconds, leaves port_ at 0, so Running() is false.
    if (!process_.waitForStarted(5000)) return;
    const QDeadlineTimer deadline(10000);
    while (!process_.canReadLine() && !deadline.hasExpired()) {
        // The wait is at least 1 ms, never the -1 that waitForReadyRead takes as no limit.
        process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    port_ = process_.readLine().trimmed().toInt();
}

// The process is stopped here, before any member is destroyed, so folder_ and its log outlive it.
// kill follows if terminate is ignored for 2 seconds.
DnsTestServer::~DnsTestServer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

std::string DnsTestServer::Address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> DnsTestServer::Queries() const {
    std::istringstream log(testing::ReadTestFile(folder_.Path() / "queries.log"));
    std::vector<std::string> queries;
    for (std::string line; std::getline(log, line);)
        queries.push_back(line);
    return queries;
}

}  // namespace tolvane
