#include "net/CurlMulti.h"

#include <QtDebug>

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>
#include <vector>

#include "net/CurlGlobal.h"

namespace tolvane {

namespace {

constexpr long kMaxCachedConnections = 128;

std::string MultiFailure(const char* call, CURLMcode code) {
    return std::string(call) + " failed: " + curl_multi_strerror(code);
}

}  // namespace

CurlMulti::CurlMulti(const CurlGlobal& /*global*/) : multi_(curl_multi_init()) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Act(CURL_SOCKET_TIMEOUT, 0); });
    if (multi_ == nullptr) {
        setupFailure_ = "curl_multi_init failed";
        return;
    }
    CURLM* multi = multi_.get();
    const auto set = [this](const char* name, CURLMcode code) {
        if (code != CURLM_OK && setupFailure_.empty()) setupFailure_ = MultiFailure(name, code);
    };
    set("setting CURLMOPT_SOCKETFUNCTION",
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::OnSocket));
    set("setting CURLMOPT_SOCKETDATA", curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this));
    set("setting CURLMOPT_TIMERFUNCTION",
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::OnTimer));
    set("setting CURLMOPT_TIMERDATA", curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this));
    // libcurl sizes its connection cache by the easy handles added at the moment, which is
    // few while the clients sit between two requests; kept-alive connections must survive that.
    set("setting CURLMOPT_MAXCONNECTS",
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, kMaxCachedConnections));
}

CurlMulti::~CurlMulti() {
    // Closing the cached connections may still call OnSocket, so the watches stay until after.
    multi_.reset();
    timer_.stop();
}

std::optional<std::string> CurlMulti::Add(CURL* easy, CurlTransfer& transfer) {
    if (!setupFailure_.empty()) return setupFailure_;
    if (easy == nullptr) return "no easy handle";
    const CURLMcode code = curl_multi_add_handle(multi_.get(), easy);
    if (code != CURLM_OK) return MultiFailure("curl_multi_add_handle", code);
    transfers_[easy] = &transfer;
    return std::nullopt;
}

std::optional<std::string> CurlMulti::Remove(CURL* easy) {
    // No OnTransferDone follows whatever libcurl answers.
    transfers_.erase(easy);
    if (multi_ == nullptr || easy == nullptr) return std::nullopt;
    const CURLMcode code = curl_multi_remove_handle(multi_.get(), easy);
    if (code != CURLM_OK) return MultiFailure("curl_multi_remove_handle", code);
    return std::nullopt;
}

int CurlMulti::OnSocket(CURL* /*easy*/, curl_socket_t socket, int what, void* self,
                        void* /*socketData*/) {
    static_cast<CurlMulti*>(self)->WatchSocket(socket, what);
    return 0;
}

// libcurl asks for one timer: -1 stops it, any other value (0 included) restarts it.
int CurlMulti::OnTimer(CURLM* /*multi*/, long timeoutMs, void* self) {
    QTimer& timer = static_cast<CurlMulti*>(self)->timer_;
    if (timeoutMs < 0) {
        timer.stop();
    } else {
        timer.start(static_cast<int>(std::min<long>(timeoutMs, INT_MAX)));
    }
    return 0;
}

void CurlMulti::WatchSocket(curl_socket_t socket, int what) {
    auto found = watches_.find(socket);
    if (what == CURL_POLL_REMOVE) {
        if (found == watches_.end()) return;
        SetWatched(found->second.read, socket, QSocketNotifier::Read, false);
        SetWatched(found->second.write, socket, QSocketNotifier::Write, false);
        return;
    }
    SocketWatch& watch = found != watches_.end() ? found->second : watches_[socket];
    SetWatched(watch.read, socket, QSocketNotifier::Read,
               what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    SetWatched(watch.write, socket, QSocketNotifier::Write,
               what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

void CurlMulti::SetWatched(std::unique_ptr<QSocketNotifier>& notifier, curl_socket_t socket,
                           QSocketNotifier::Type type, bool wanted) {
    if (notifier == nullptr) {
        if (!wanted) return;
        notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(socket), type);
        const int eventMask = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
        QObject::connect(notifier.get(), &QSocketNotifier::activated,
                         [this, socket, eventMask] { Act(socket, eventMask); });
        return;
    }
    if (notifier->isEnabled() != wanted) notifier->setEnabled(wanted);
}

void CurlMulti::Act(curl_socket_t socket, int eventMask) {
    if (multi_ == nullptr) return;
    int running = 0;
    const CURLMcode code = curl_multi_socket_action(multi_.get(), socket, eventMask, &running);
    if (code == CURLM_BAD_SOCKET) {
        // A socket libcurl has already let go of: stop watching it, or its notifier fires on.
        WatchSocket(socket, CURL_POLL_REMOVE);
    } else if (code != CURLM_OK) {
        FailAll(MultiFailure("curl_multi_socket_action", code));
        return;
    }
    ReportFinished();
}

void CurlMulti::ReportFinished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const auto found = transfers_.find(easy);
        if (found == transfers_.end()) continue;
        EndTransfer(*found->second, message->data.result, {});
    }
}

void CurlMulti::EndTransfer(CurlTransfer& transfer, CURLcode result,
                            std::string_view multiFailure) {
    // An exception must not leave through the event loop; the transfer's owner ends a request
    // that never completes by its time-out.
    try {
        transfer.OnTransferDone(result, multiFailure);
    } catch (const std::exception& error) {
        qWarning("Ending an HTTP transfer failed: %s", error.what());
    } catch (...) {
        qWarning("Ending an HTTP transfer failed");
    }
}

// The multi handle can no longer be trusted with its transfers: each ends with the reason.
void CurlMulti::FailAll(const std::string& reason) {
    std::vector<std::pair<CURL*, CurlTransfer*>> ended(transfers_.begin(), transfers_.end());
    for (const auto& [easy, transfer] : ended) {
        if (transfers_.contains(easy)) EndTransfer(*transfer, CURLE_OK, reason);
    }
}

}  // namespace tolvane
