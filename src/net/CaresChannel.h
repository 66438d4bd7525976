#pragma once

#include <ares.h>

#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "net/DnsResponse.h"

namespace tolvane {

// How a query ended: the response, or why there is none.
struct DnsAnswer {
    std::optional<DnsResponse> response;
    std::string failure;  // c-ares's words; empty when there is a response
    // A UDP answer that did not fit (the TC bit, or cut short at 512 bytes): whoever asked
    // decides whether to ask again over TCP. Only a channel that leaves truncation to its
    // caller gives such answers.
    bool truncated = false;
};

// How a channel's queries travel.
enum class DnsTransport {
    // UDP, and a truncated answer is handed over as it is: a TCP connection that fails ends
    // every query on the channel's server, so the caller retries over a channel of its own.
    UdpLeavingTruncationToCaller,
    Tcp,
};

struct CaresChannelSettings {
    // The servers to ask, "IP:PORT" or "[IPv6]:PORT" separated by commas; empty for the
    // system's resolvers.
    std::string servers;
    // c-ares waits this long for the first try's answer, twice as long for the next one's.
    int tryTimeoutMs = 1000;
    int tries = 2;
    DnsTransport transport = DnsTransport::UdpLeavingTruncationToCaller;
};

// A c-ares channel driven by the Qt Core event loop of the thread that makes it: a socket
// notifier per socket and direction c-ares waits for, and one timer for its retries and
// time-outs. Queries go out at once, as many as are asked.
class CaresChannel {
  public:
    using Answered = std::function<void(const DnsAnswer& answer)>;

    explicit CaresChannel(const CaresChannelSettings& settings);
    ~CaresChannel();
    CaresChannel(const CaresChannel&) = delete;
    CaresChannel& operator=(const CaresChannel&) = delete;

    // Why the channel cannot ask anything; empty when it can.
    const std::string& SetupFailure() const { return setupFailure_; }

    // Asks the recursive servers for the records of that type (class IN), without the search
    // list. answered is called once, from the event loop, or from inside Query() when the
    // query cannot be made; it may ask further queries. Not called when the channel goes first.
    void Query(const std::string& name, DnsType type, Answered answered);

  private:
    struct SocketWatch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };
    struct ChannelDeleter {
        void operator()(ares_channeldata* channel) const { ares_destroy(channel); }
    };

    static void OnSocketState(void* self, ares_socket_t socket, int readable, int writable);
    static void OnAnswer(void* query, int status, int timeouts, unsigned char* message, int length);
    void SetWatched(std::unique_ptr<QSocketNotifier>& notifier, ares_socket_t socket,
                    QSocketNotifier::Type type, bool wanted);
    void Process(ares_socket_t readable, ares_socket_t writable);
    void ScheduleTimer();

    bool libraryReady_ = false;
    bool overUdp_ = true;
    std::string setupFailure_;
    QTimer timer_;
    // Kept per socket number once made: a notifier must never be deleted while it emits, and
    // c-ares closes sockets from inside the processing a notifier starts.
    std::unordered_map<ares_socket_t, SocketWatch> watches_;
    // Last, so that it goes first: its end still reports the sockets it closes.
    std::unique_ptr<ares_channeldata, ChannelDeleter> channel_;
};

}  // namespace tolvane
