/*
 * Runs socks_server.py as a child process and takes its port from the first line it prints. It
 * reads the connection log the server writes to a file in a temporary folder. Destruction
 * terminates the process and kills it if it is still running after 2 seconds.
 */
#include "SocksTestServer.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <sstream>

namespace tolvane {

SocksTestServer::SocksTestServer() {
    // Its error output goes to the test's, so a failing script shows why.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(
        QStringLiteral(TOLVANE_PYTHON3),
        {QStringLiteral(TOLVANE_NET_TEST_DIR "/socks_server.py"), QStringLiteral("--log"),
         QString::fromStdString((folder_.Path() / "connections.log").string())});
    if (!process_.waitForStarted(5000)) return;
    const QDeadlineTimer deadline(10000);
    while (!process_.canReadLine() && !deadline.hasExpired()) {
        process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    // No start, no line or a non-numeric line leaves the port at 0, and Running() is then false.
    port_ = process_.readLine().trimmed().toInt();
}

SocksTestServer::~SocksTestServer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

std::vector<std::string> SocksTestServer::Log() const {
    // Each line of the log file becomes one entry, in the order written.
    std::istringstream log(testing::ReadTestFile(folder_.Path() / "connections.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace tolvane
