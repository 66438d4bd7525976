/*
 * Checks whether a mail domain can receive mail by asking the DNS through two c-ares channels.
 * Each domain is looked up once: Check canonicalises the name and answers from the known_ cache,
 * or joins a look-up already under way, or starts a new one or queues it until one of the running
 * look-ups ends. MailDomainLookup decides which queries follow each answer and when a status is
 * reached. A deadline per begun look-up turns it Unknown when it runs too long. Every result is
 * handed to the waiting callbacks through the event queue.
 */
#include "net/CaresMailDomainChecker.h"

#include <algorithm>
#include <optional>

#include "analysis/email/InternationalAddress.h"
#include "analysis/email/MailDomainName.h"

namespace tolvane {

namespace {

constexpr int kShortestTryMs = 100;

// One retry: a first try of a third of the time-out, then c-ares's doubled second try, so that
// both end with the time-out when a single server is asked.
CaresChannelSettings ChannelSettings(const MailDomainCheckSettings& settings,
                                     DnsTransport transport) {
    CaresChannelSettings channel;
    channel.transport = transport;
    channel.servers = settings.dnsServer;
    // With the default 4000 ms this gives a first try of 1333 ms and a second of 2666 ms, 3999 ms
    // in all; below 300 ms the first try is held at 100 ms.
    channel.tryTimeoutMs = std::max(settings.timeoutMs / 3, kShortestTryMs);
    channel.tries = 2;
    return channel;
}

}  // namespace

CaresMailDomainChecker::CaresMailDomainChecker(MailDomainCheckSettings settings)
    : settings_(std::move(settings)),
      channel_(ChannelSettings(settings_, DnsTransport::UdpLeavingTruncationToCaller)),
      tcpChannel_(ChannelSettings(settings_, DnsTransport::Tcp)) {
    deadlineTimer_.setSingleShot(true);
    QObject::connect(&deadlineTimer_, &QTimer::timeout, [this] { EndOverdueLookups(); });
}

void CaresMailDomainChecker::Check(std::string_view domain, Done done) {
    // A domain in Unicode ("bücher.de") is asked for in its A-label form.
    const bool unicode = std::any_of(domain.begin(), domain.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const std::optional<std::string> ascii =
        unicode ? AsciiDomainName(domain) : std::optional<std::string>();
    // A Unicode name that AsciiDomainName cannot convert reaches CanonicalMailDomain unchanged.
    std::optional<std::string> name =
        CanonicalMailDomain(ascii ? std::string_view(*ascii) : domain);
    if (!name) {
        Deliver(std::move(done), MailDomainStatus::NoDomain);
        return;
    }
    if (!SetupFailure().empty()) {
        Deliver(std::move(done), MailDomainStatus::Unknown);
        return;
    }
    // Every ended look-up stays here, Unknown ones included, so a domain that timed out is never
    // asked again.
    if (const auto known = known_.find(*name); known != known_.end()) {
        Deliver(std::move(done), known->second);
        return;
    }
    // A second Check for a domain under way only adds its callback; the look-up begins once.
    auto [lookup, added] = lookups_.try_emplace(*name, Lookup{MailDomainLookup(*name), {}});
    lookup->second.waiting.push_back(std::move(done));
    if (!added) return;
    // A parallelLookups of 0 still lets one look-up run.
    if (running_ < std::max<std::size_t>(settings_.parallelLookups, 1)) {
        Begin(lookup->first, lookup->second);
    } else {
        turns_.push_back(*name);
    }
}

void CaresMailDomainChecker::Begin(const std::string& domain, Lookup& lookup) {
    ++running_;
    // All look-ups share one time-out, so deadlines are pushed in ascending order and the front is
    // always the earliest; an armed timer therefore needs no re-arming here.
    deadlines_.emplace_back(Clock::now() + std::chrono::milliseconds(settings_.timeoutMs), domain);
    if (!deadlineTimer_.isActive()) ArmDeadlineTimer();
    Ask(domain, lookup.steps.FirstQuery(), channel_);
}

void CaresMailDomainChecker::Ask(const std::string& domain, const DnsQuery& query,
                                 CaresChannel& channel) {
    channel.Query(query.name, query.type, [this, domain, query](const DnsAnswer& answer) {
        OnAnswer(domain, query, answer);
    });
}

void CaresMailDomainChecker::OnAnswer(const std::string& domain, const DnsQuery& query,
                                      const DnsAnswer& answer) {
    // An answer after the domain's deadline finds it ended.
    const auto found = lookups_.find(domain);
    if (found == lookups_.end()) return;
    // The same query goes again over TCP; the UDP answer's content is not used.
    if (answer.truncated) {
        Ask(domain, query, tcpChannel_);
        return;
    }
    MailDomainLookup& steps = found->second.steps;
    const std::vector<DnsQuery> next = steps.Take(query, answer.response);
    if (const std::optional<MailDomainStatus> status = steps.Status()) {
        Finish(domain, *status);
        return;
    }
    // Several queries may be out at once; once one of their answers reaches a status, the others
    // find the look-up gone.
    for (const DnsQuery& nextQuery : next)
        Ask(domain, nextQuery, channel_);
}

void CaresMailDomainChecker::Finish(const std::string& domain, MailDomainStatus status) {
    const auto found = lookups_.find(domain);
    if (found == lookups_.end()) return;
    // Moved out before the erase, which destroys the Lookup that holds them.
    std::vector<Done> waiting = std::move(found->second.waiting);
    known_.emplace(domain, status);
    lookups_.erase(found);
    --running_;
    for (Done& done : waiting)
        Deliver(std::move(done), status);
    BeginWaitingLookups();
}

void CaresMailDomainChecker::BeginWaitingLookups() {
    while (!turns_.empty() && running_ < std::max<std::size_t>(settings_.parallelLookups, 1)) {
        const std::string domain = std::move(turns_.front());
        turns_.pop_front();
        const auto found = lookups_.find(domain);
        if (found != lookups_.end()) Begin(found->first, found->second);
    }
}

// Pops every deadline already due, then arms the timer for the next one.
void CaresMailDomainChecker::EndOverdueLookups() {
    const Clock::time_point now = Clock::now();
    while (!deadlines_.empty() && deadlines_.front().first <= now) {
        const std::string domain = std::move(deadlines_.front().second);
        deadlines_.pop_front();
        // Nothing happens for a look-up that has ended already.
        Finish(domain, MailDomainStatus::Unknown);
    }
    ArmDeadlineTimer();
}

void CaresMailDomainChecker::ArmDeadlineTimer() {
    if (deadlines_.empty()) return;
    // Rounded up, so that the timer never fires just before the front deadline; one already past
    // starts it at 0 ms.
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(deadlines_.front().first - Clock::now());
    deadlineTimer_.start(
        static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)));
}

void CaresMailDomainChecker::Deliver(Done done, MailDomainStatus status) {
    // The callback is posted rather than called, under this object as its owner.
    events_.Post(this, [done = std::move(done), status] { done(status); });
}

}  // namespace tolvane
