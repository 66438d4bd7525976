#include "net/CaresChannel.h"

#include <QtDebug>

#include <algorithm>
#include <climits>
#include <exception>
#include <span>
#include <utility>

namespace tolvane {

namespace {

constexpr int kClassIn = 1;

struct PendingQuery {
    CaresChannel::Answered answered;
    bool overUdp = true;
};

// The longest DNS message over UDP without EDNS (RFC 1035 §4.2.1); c-ares cuts a longer one
// there when it leaves truncation to us.
constexpr int kLongestUdpMessage = 512;

std::string CaresFailure(const char* call, int status) {
    return std::string(call) + " failed: " + ares_strerror(status);
}

// c-ares hands over the message of every answer it got, whatever its code; the other statuses
// are failures without a response worth reading.
bool CarriesResponse(int status) {
    return status == ARES_SUCCESS || status == ARES_ENODATA || status == ARES_ENOTFOUND;
}

}  // namespace

CaresChannel::CaresChannel(const CaresChannelSettings& settings) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout,
                     [this] { Process(ARES_SOCKET_BAD, ARES_SOCKET_BAD); });
    const int initialized = ares_library_init(ARES_LIB_INIT_ALL);
    if (initialized != ARES_SUCCESS) {
        setupFailure_ = CaresFailure("ares_library_init", initialized);
        return;
    }
    libraryReady_ = true;
    ares_options options{};
    options.sock_state_cb = &CaresChannel::OnSocketState;
    options.sock_state_cb_data = this;
    options.timeout = settings.tryTimeoutMs;
    options.tries = settings.tries;
    overUdp_ = settings.transport == DnsTransport::UdpLeavingTruncationToCaller;
    options.flags = ARES_FLAG_NOSEARCH | (overUdp_ ? ARES_FLAG_IGNTC : ARES_FLAG_USEVC);
    ares_channel channel = nullptr;
    const int made = ares_init_options(
        &channel, &options,
        ARES_OPT_SOCK_STATE_CB | ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_FLAGS);
    if (made != ARES_SUCCESS) {
        setupFailure_ = CaresFailure("ares_init_options", made);
        return;
    }
    channel_.reset(channel);
    if (settings.servers.empty()) return;
    const int serversSet = ares_set_servers_ports_csv(channel, settings.servers.c_str());
    if (serversSet != ARES_SUCCESS) {
        setupFailure_ = "the DNS server '" + settings.servers +
                        "' cannot be used: " + ares_strerror(serversSet);
    }
}

CaresChannel::~CaresChannel() {
    // Ending the channel ends its queries (OnAnswer calls no one then) and closes its sockets,
    // which it reports, so the watches stay until after.
    channel_.reset();
    timer_.stop();
    if (libraryReady_) ares_library_cleanup();
}

void CaresChannel::Query(const std::string& name, DnsType type, Answered answered) {
    if (!setupFailure_.empty() || channel_ == nullptr) {
        answered(DnsAnswer{std::nullopt, setupFailure_});
        return;
    }
    auto pending = std::make_unique<PendingQuery>(PendingQuery{std::move(answered), overUdp_});
    ares_query(channel_.get(), name.c_str(), kClassIn, static_cast<int>(type),
               &CaresChannel::OnAnswer, pending.release());
    ScheduleTimer();
}

void CaresChannel::OnAnswer(void* query, int status, int /*timeouts*/, unsigned char* message,
                            int length) {
    const std::unique_ptr<PendingQuery> pending(static_cast<PendingQuery*>(query));
    // The channel is going, or was told to drop everything: no one waits any more.
    if (status == ARES_EDESTRUCTION || status == ARES_ECANCELLED) return;
    DnsAnswer answer;
    if (CarriesResponse(status) && message != nullptr && length > 0) {
        answer.response = ParseDnsResponse(
            std::span<const unsigned char>(message, static_cast<std::size_t>(length)));
        if (!answer.response) answer.failure = "the response cannot be read";
        answer.truncated = pending->overUdp && (answer.response ? answer.response->truncated
                                                                : length >= kLongestUdpMessage);
    } else {
        answer.failure = ares_strerror(status);
    }
    // An exception must not leave through c-ares; the asker's own deadline ends a query that
    // is never answered.
    try {
        pending->answered(answer);
    } catch (const std::exception& error) {
        qWarning("Taking a DNS answer failed: %s", error.what());
    } catch (...) {
        qWarning("Taking a DNS answer failed");
    }
}

void CaresChannel::OnSocketState(void* self, ares_socket_t socket, int readable, int writable) {
    auto& channel = *static_cast<CaresChannel*>(self);
    auto found = channel.watches_.find(socket);
    if (found == channel.watches_.end()) {
        if (readable == 0 && writable == 0) return;
        found = channel.watches_.try_emplace(socket).first;
    }
    channel.SetWatched(found->second.read, socket, QSocketNotifier::Read, readable != 0);
    channel.SetWatched(found->second.write, socket, QSocketNotifier::Write, writable != 0);
}

void CaresChannel::SetWatched(std::unique_ptr<QSocketNotifier>& notifier, ares_socket_t socket,
                              QSocketNotifier::Type type, bool wanted) {
    if (notifier == nullptr) {
        if (!wanted) return;
        notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(socket), type);
        const bool reads = type == QSocketNotifier::Read;
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, socket, reads] {
            Process(reads ? socket : ARES_SOCKET_BAD, reads ? ARES_SOCKET_BAD : socket);
        });
        return;
    }
    if (notifier->isEnabled() != wanted) notifier->setEnabled(wanted);
}

void CaresChannel::Process(ares_socket_t readable, ares_socket_t writable) {
    if (channel_ == nullptr) return;
    // Reads what came, sends what waits and ends the queries whose time is up.
    ares_process_fd(channel_.get(), readable, writable);
    ScheduleTimer();
}

void CaresChannel::ScheduleTimer() {
    timeval wait{};
    if (ares_timeout(channel_.get(), nullptr, &wait) == nullptr) {
        timer_.stop();
        return;
    }
    // Rounded up, so that the timer never fires just before c-ares's time is up.
    const long long waitMs =
        static_cast<long long>(wait.tv_sec) * 1000 + (wait.tv_usec + 999) / 1000;
    timer_.start(static_cast<int>(std::clamp<long long>(waitMs, 0, INT_MAX)));
}

}  // namespace tolvane
