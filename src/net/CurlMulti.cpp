#include "net/CurlMulti.h"

#include <algorithm>
#include <climits>

#include "net/CurlGlobal.h"

namespace tolvane {

namespace {

constexpr long kMaxCachedConnections = 128;

}  // namespace

CurlMulti::CurlMulti(const CurlGlobal& /*global*/) : multi_(curl_multi_init()) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Act(CURL_SOCKET_TIMEOUT, 0); });
    if (multi_ == nullptr) return;
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlMulti::OnSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlMulti::OnTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    // libcurl sizes its connection cache by the easy handles added at the moment, which is
    // few while the clients sit between two requests; kept-alive connections must survive that.
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kMaxCachedConnections);
}

CurlMulti::~CurlMulti() {
    // Closing the cached connections may still call OnSocket, so the watches stay until after.
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
    timer_.stop();
}

bool CurlMulti::Add(CURL* easy, CurlTransfer& transfer) {
    if (multi_ == nullptr || easy == nullptr) return false;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, static_cast<void*>(&transfer));
    return curl_multi_add_handle(multi_, easy) == CURLM_OK;
}

void CurlMulti::Remove(CURL* easy) {
    if (multi_ != nullptr && easy != nullptr) curl_multi_remove_handle(multi_, easy);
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
    curl_multi_socket_action(multi_, socket, eventMask, &running);
    ReportFinished();
}

void CurlMulti::ReportFinished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        char* transfer = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
        if (transfer == nullptr) continue;
        static_cast<CurlTransfer*>(static_cast<void*>(transfer))->OnTransferDone(result);
    }
}

}  // namespace tolvane
