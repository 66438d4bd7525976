/*
 * Runs scripted_server.py as a child process and reads what it prints: first "PORT N", then one
 * JSON line per request, each turned into a ReceivedRequest. Requests takes those lines as they
 * arrive and can wait for more. The destructor stops the server by closing its standard input.
 * ReceivedRequest offers a header lookup that ignores letter case and the target of the request
 * line.
 */
#include "ScriptedServer.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>

namespace tolvane {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Strings of different lengths are never equal.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::optional<std::string> ReceivedRequest::Header(std::string_view name) const {
    for (const auto& [headerName, value] : headers) {
        // Headers keep their logged order, so a repeated header gives its first value.
        if (EqualsIgnoreCase(headerName, name)) return value;
    }
    return std::nullopt;
}

std::string ReceivedRequest::Target() const {
    const std::size_t start = line.find(' ');
    const std::size_t end = line.rfind(' ');
    // With one space or none there is no target: "GET /" has a single space, so start equals end
    // and the result is empty.
    if (start == std::string::npos || end <= start) return {};
    // "GET /a b HTTP/1.1" gives "/a b", since the end is the last space.
    return line.substr(start + 1, end - start - 1);
}

ScriptedServer::ScriptedServer(const QStringList& extraArguments) {
    // Its error output goes to the test's, so a failing script shows why.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral(TOLVANE_NET_TEST_DIR "/scripted_server.py"),
                          QStringLiteral("--data"), QStringLiteral(TOLVANE_TEST_DATA_DIR "/net"),
                          QStringLiteral("--credentials"), QStringLiteral("tester:site-secret-1")};
    arguments += extraArguments;
    process_.start(QStringLiteral(TOLVANE_PYTHON3), arguments);
    if (!process_.waitForStarted(5000)) return;
    const QDeadlineTimer deadline(10000);
    while (!process_.canReadLine() && !deadline.hasExpired()) {
        process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    const QByteArray line = process_.readLine().trimmed();
    // Any other first line leaves port_ at 0, and Running() is false.
    if (line.startsWith("PORT ")) port_ = line.mid(5).toInt();
}

ScriptedServer::~ScriptedServer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();  // the server stops when its standard input closes
    // If the server has not exited 2 seconds after its input closes, it is killed.
    if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

std::string ScriptedServer::Url(std::string_view pathAndQuery, std::string_view host,
                                std::string_view scheme) const {
    return std::string(scheme) + "://" + std::string(host) + ":" + std::to_string(port_) +
           std::string(pathAndQuery);
}

const std::vector<ReceivedRequest>& ScriptedServer::Requests(std::size_t atLeast, int timeoutMs) {
    // Lines already sent are taken even when atLeast is 0, so a call that does not wait still sees
    // every request logged so far.
    ReadLog(0);
    const QDeadlineTimer deadline(timeoutMs);
    while (requests_.size() < atLeast && !deadline.hasExpired()) {
        // Whole lines are read on each round, and each wait is at least 1 ms, never the -1 that
        // means no limit.
        ReadLog(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    // The reference stays valid, but its vector grows on later calls.
    return requests_;
}

void ScriptedServer::ReadLog(int waitMs) {
    // canReadLine holds only for whole lines, so a JSON line still being written is left for a
    // later read.
    if (!process_.canReadLine()) process_.waitForReadyRead(waitMs);
    while (process_.canReadLine()) {
        // "conn" numbers the connection the request came on, and each header is a [name, value]
        // array.
        const QJsonObject entry = QJsonDocument::fromJson(process_.readLine()).object();
        ReceivedRequest request;
        request.connection = entry.value("conn").toInt();
        request.line = entry.value("line").toString().toStdString();
        for (const QJsonValue& header : entry.value("headers").toArray()) {
            const QJsonArray pair = header.toArray();
            request.headers.emplace_back(pair.at(0).toString().toStdString(),
                                         pair.at(1).toString().toStdString());
        }
        requests_.push_back(std::move(request));
    }
}

}  // namespace tolvane
