#pragma once

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::testing {

// One request as login_site.py logged it.
struct SiteRequest {
    std::string method;
    std::string path;
    std::optional<std::string> cookie;  // the Cookie header; none when the request had none
    std::string agent;
    std::string body;

    // The mini browser's own requests (its pages and their icons), told from the crawler's.
    bool FromBrowser() const { return agent.find("QtWebEngine") != std::string::npos; }
};

// login_site.py on a loopback address for one test; stops with the object.
class LoginSite {
  public:
    explicit LoginSite(const QString& address, const QString& partnerUrl = {}) : address_(address) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QStringLiteral(TOLVANE_SOURCE_DIR "/tests/ui/login_site.py"),
                              address};
        if (!partnerUrl.isEmpty()) arguments << QStringLiteral("--partner") << partnerUrl;
        process_.start(QStringLiteral(TOLVANE_PYTHON3), arguments);
        if (!process_.waitForStarted(5000)) return;
        const QDeadlineTimer deadline(10000);
        while (!process_.canReadLine() && !deadline.hasExpired())
            process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("PORT ")) port_ = line.mid(5).toInt();
    }
    ~LoginSite() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.closeWriteChannel();  // the site stops when its standard input closes
        if (!process_.waitForFinished(2000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
    LoginSite(const LoginSite&) = delete;
    LoginSite& operator=(const LoginSite&) = delete;

    bool Running() const { return port_ != 0; }
    QString Url(const QString& path = QStringLiteral("/")) const {
        return QStringLiteral("http://%1:%2%3").arg(address_).arg(port_).arg(path);
    }
    // The requests logged so far; the site logs each before it answers.
    const std::vector<SiteRequest>& Requests() {
        while (process_.canReadLine() || process_.waitForReadyRead(0)) {
            if (!process_.canReadLine()) continue;
            const QJsonObject entry = QJsonDocument::fromJson(process_.readLine()).object();
            SiteRequest request{entry.value("method").toString().toStdString(),
                                entry.value("path").toString().toStdString(), std::nullopt,
                                entry.value("agent").toString().toStdString(),
                                entry.value("body").toString().toStdString()};
            if (entry.value("cookie").isString())
                request.cookie = entry.value("cookie").toString().toStdString();
            requests_.push_back(std::move(request));
        }
        return requests_;
    }
    // The requests of the crawler, in the order they came.
    std::vector<SiteRequest> CrawlerRequests() {
        std::vector<SiteRequest> crawler;
        for (const SiteRequest& request : Requests())
            if (!request.FromBrowser()) crawler.push_back(request);
        return crawler;
    }

  private:
    QString address_;
    QProcess process_;
    int port_ = 0;
    std::vector<SiteRequest> requests_;
};

}  // namespace tolvane::testing
