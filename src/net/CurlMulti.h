#pragma once

#include <curl/curl.h>

#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "net/CurlHandles.h"

namespace tolvane {

class CurlGlobal;

// Hears of the end of a transfer handed to CurlMulti::Add.
class CurlTransfer {
  public:
    // Called from the event loop, outside any libcurl call, so the transfer may remove its easy
    // handle and add it again at once. result is libcurl's code for the transfer; multiFailure,
    // when not empty, says why the multi handle itself gave the transfer up (then result tells
    // nothing).
    virtual void OnTransferDone(CURLcode result, std::string_view multiFailure) = 0;

  protected:
    ~CurlTransfer() = default;
};

// A libcurl multi handle driven by the Qt Core event loop of the thread that makes it: one
// socket notifier per socket and direction libcurl waits for, and one timer. The multi handle
// keeps the connection cache, so the easy handles added to it share their connections.
// The easy handles must be removed before the CurlMulti goes.
class CurlMulti {
  public:
    explicit CurlMulti(const CurlGlobal& global);
    ~CurlMulti();
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    // Starts the transfer set up on easy; transfer hears of its end. The reason when libcurl
    // refuses the handle (then nothing was started).
    std::optional<std::string> Add(CURL* easy, CurlTransfer& transfer);
    // Ends easy's transfer at once, wherever it is; no OnTransferDone follows. The reason when
    // libcurl refuses to let the handle go (it may then still be in the multi handle).
    std::optional<std::string> Remove(CURL* easy);

  private:
    struct SocketWatch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static int OnSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int OnTimer(CURLM* multi, long timeoutMs, void* self);
    void WatchSocket(curl_socket_t socket, int what);
    void SetWatched(std::unique_ptr<QSocketNotifier>& notifier, curl_socket_t socket,
                    QSocketNotifier::Type type, bool wanted);
    void Act(curl_socket_t socket, int eventMask);
    void ReportFinished();
    void EndTransfer(CurlTransfer& transfer, CURLcode result, std::string_view multiFailure);
    void FailAll(const std::string& reason);

    QTimer timer_;
    // Kept per socket number once made: libcurl removes and adds a kept-alive socket around
    // every request, and a notifier must never be deleted while it is emitting.
    std::unordered_map<curl_socket_t, SocketWatch> watches_;
    std::unordered_map<CURL*, CurlTransfer*> transfers_;
    // Why the multi handle cannot run transfers; empty when it can.
    std::string setupFailure_;
    // Last, so that it goes first: closing the cached connections still calls OnSocket and
    // OnTimer.
    CurlMultiHandle multi_;
};

}  // namespace tolvane
