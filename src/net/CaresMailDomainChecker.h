#pragma once

#include <QTimer>

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/MailDomainChecker.h"
#include "net/CaresChannel.h"
#include "net/EventQueue.h"
#include "net/MailDomainLookup.h"

namespace tolvane {

struct MailDomainCheckSettings {
    // The resolver to ask, "IP:PORT" or "[IPv6]:PORT"; empty for the system's.
    std::string dnsServer;
    // The most a domain's whole look-up may take; after it the domain is Unknown.
    int timeoutMs = 4000;
    // Domains looked up at once; the others wait their turn in the order they were asked.
    std::size_t parallelLookups = 100;
};

// A MailDomainChecker that asks the DNS through c-ares on the Qt Core event loop of the
// thread that makes it.
class CaresMailDomainChecker final : public MailDomainChecker {
  public:
    explicit CaresMailDomainChecker(MailDomainCheckSettings settings = {});
    ~CaresMailDomainChecker() override = default;
    CaresMailDomainChecker(const CaresMailDomainChecker&) = delete;
    CaresMailDomainChecker& operator=(const CaresMailDomainChecker&) = delete;

    void Check(std::string_view domain, Done done) override;
    std::string SetupFailure() const override {
        return channel_.SetupFailure().empty() ? tcpChannel_.SetupFailure()
                                               : channel_.SetupFailure();
    }

  private:
    using Clock = std::chrono::steady_clock;

    struct Lookup {
        MailDomainLookup steps;
        std::vector<Done> waiting;
    };

    void Begin(const std::string& domain, Lookup& lookup);
    void Ask(const std::string& domain, const DnsQuery& query, CaresChannel& channel);
    void OnAnswer(const std::string& domain, const DnsQuery& query, const DnsAnswer& answer);
    void Finish(const std::string& domain, MailDomainStatus status);
    void BeginWaitingLookups();
    void EndOverdueLookups();
    void ArmDeadlineTimer();
    void Deliver(Done done, MailDomainStatus status);

    const MailDomainCheckSettings settings_;
    std::unordered_map<std::string, MailDomainStatus> known_;
    // The domains under way or waiting their turn, by their canonical name.
    std::unordered_map<std::string, Lookup> lookups_;
    std::deque<std::string> turns_;  // the domains waiting their turn
    std::size_t running_ = 0;
    // When each running look-up began, oldest first (all have the same time-out); a look-up
    // that ended before its deadline stays here until then.
    std::deque<std::pair<Clock::time_point, std::string>> deadlines_;
    QTimer deadlineTimer_;
    EventQueue events_;
    // Last, so that they go first: their end calls no answer back. A truncated answer is
    // asked again over TCP on a channel of its own, so that a TCP connection the server
    // refuses or drops ends no query but those sent there.
    CaresChannel channel_;
    CaresChannel tcpChannel_;
};

}  // namespace tolvane
