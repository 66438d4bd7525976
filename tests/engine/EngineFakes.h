#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/email/EmailFilters.h"
#include "engine/EngineTime.h"
#include "engine/HttpClient.h"
#include "engine/SearchEngine.h"
#include "engine/SearchView.h"
#include "results/ResultList.h"
#include "session/RecentAddresses.h"

namespace tolvane::testing {

// A client whose requests the test answers by hand. Completions of aborted requests wait in
// the network's queue until the test delivers them, as the event loop would.
class FakeClient : public HttpClient {
  public:
    FakeClient(int slotIndex, HttpClientObserver& observer, std::deque<int>& pendingCompletions,
               std::vector<std::string>& requestLog,
               const std::function<void(const std::string&)>& beforeGet)
        : slotIndex_(slotIndex),
          observer_(observer),
          pending_(pendingCompletions),
          requestLog_(requestLog),
          beforeGet_(beforeGet) {}

    void SetOptions(const HttpClientOptions& options) override { options_ = options; }
    void Get(const std::string& url) override {
        if (beforeGet_) beforeGet_(url);
        url_ = url;
        body_.clear();
        retryAfter.clear();
        status_ = 0;
        idle_ = false;
        aborted_ = false;
        requestLog_.push_back(url);
    }
    void Abort() override {
        if (idle_) {
            observer_.OnRequestDone(slotIndex_,
                                    {RequestOutcome::Kind::Aborted, status_, "aborted while idle"});
            return;
        }
        if (!aborted_) pending_.push_back(slotIndex_);
        aborted_ = true;
    }
    bool Idle() const override { return idle_; }
    const std::string& Url() const override { return url_; }
    const std::string& Body() const override { return body_; }
    std::string_view RetryAfter() const override { return retryAfter; }

    // The server answers: header first (the engine may abort there), then the whole body.
    void Serve(int status, const std::string& contentType, const std::string& body) {
        status_ = status;
        observer_.OnHeaderEnd(slotIndex_, status, contentType);
        if (aborted_) return;
        body_ = body;
        Complete({RequestOutcome::Kind::Complete, status, ""});
    }
    // Part of a body arrives and the transfer goes on.
    void Receive(const std::string& part) { body_ += part; }
    // The request ends (delivered by the event loop).
    void Complete(const RequestOutcome& outcome = {}) {
        idle_ = true;
        observer_.OnRequestDone(slotIndex_, outcome);
    }
    bool Aborted() const { return aborted_; }
    void ForgetAbort() { aborted_ = false; }
    // The Retry-After header of the next answer; a request starts without one.
    std::string retryAfter;
    HttpClientObserver& Observer() { return observer_; }
    const HttpClientOptions& Options() const { return options_; }

  private:
    int slotIndex_;
    HttpClientObserver& observer_;
    std::deque<int>& pending_;
    std::vector<std::string>& requestLog_;
    const std::function<void(const std::string&)>& beforeGet_;
    HttpClientOptions options_;
    std::string url_;
    std::string body_;
    int status_ = 0;
    bool idle_ = true;
    bool aborted_ = false;
};

class FakeNetwork : public HttpClientFactory {
  public:
    std::unique_ptr<HttpClient> CreateClient(int slotIndex, HttpClientObserver& observer) override {
        auto client = std::make_unique<FakeClient>(slotIndex, observer, pendingCompletions_,
                                                   requestLog, beforeGet);
        clients_[slotIndex] = client.get();
        return client;
    }
    FakeClient& Client(int slotIndex) { return *clients_.at(slotIndex); }

    // Delivers the completions of aborted requests, one at a time, as the event loop would.
    void DeliverAborted() {
        while (!pendingCompletions_.empty()) {
            int slot = pendingCompletions_.front();
            pendingCompletions_.pop_front();
            Client(slot).ForgetAbort();
            Client(slot).Complete({RequestOutcome::Kind::Aborted, 0, "aborted"});
        }
    }
    // Slots whose client is transferring, in slot order.
    std::vector<int> BusySlots() {
        std::vector<int> busy;
        for (auto& [index, client] : clients_) {
            if (!client->Idle()) busy.push_back(index);
        }
        return busy;
    }
    // Every URL requested so far, in order of the requests.
    std::vector<std::string> requestLog;
    // Called at the start of every request with its URL; a test may throw from it.
    std::function<void(const std::string&)> beforeGet;

  private:
    std::map<int, FakeClient*> clients_;
    std::deque<int> pendingCompletions_;
};

class FakeClock : public MillisecondClock {
  public:
    std::uint32_t NowTicks() const override {
        const std::uint32_t ticks = now;
        now += advancePerReading;
        return ticks;
    }
    mutable std::uint32_t now = 1000;
    // How far the clock moves each time it is read; 0 keeps it still.
    std::uint32_t advancePerReading = 0;
};

class FakeTimer : public RepeatingTimer {
  public:
    explicit FakeTimer(std::function<void()> onTick) : onTick_(std::move(onTick)) {}
    void SetActive(bool active) override { active_ = active; }
    bool Active() const override { return active_; }
    void Fire() {
        if (active_) onTick_();
    }

  private:
    std::function<void()> onTick_;
    bool active_ = false;
};

class FakeTimers : public TimerFactory {
  public:
    std::unique_ptr<RepeatingTimer> CreateTimer(int, std::function<void()> onTick) override {
        auto timer = std::make_unique<FakeTimer>(std::move(onTick));
        timers.push_back(timer.get());
        return timer;
    }
    std::vector<FakeTimer*> timers;
};

// A window whose fields the test sets and whose messages it reads. The engine takes the fields
// as options at Start and Continue.
class FakeView : public SearchView {
  public:
    void ShowStartingUrl(const std::string& text) override { options.site.startingUrl = text; }
    void ShowWarning(const std::string& message) override { warnings.push_back(message); }
    ClearAnswer AskClearResults() override {
        ++clearQuestions;
        return clearAnswer;
    }
    void ShowFinished(const std::string& message) override { finished.push_back(message); }
    void SetStatusText(StatusPanel panel, const std::string& text) override {
        if (onStatus) onStatus(panel, text);
        status[panel] = text;
    }
    void SetRunState(RunState state) override { runStates.push_back(state); }
    void AddRecentAddress(const std::string& address) override {
        recentAddresses.Remember(address);
        recent = recentAddresses.Addresses();
    }
    void ShowDiagnostic(DiagnosticLabel label, const std::string& text) override {
        diagnostics[label] = text;
    }
    void ShowNotice(const std::string& message) override { notices.push_back(message); }
    void ShowFailure(const std::string& message) override { failures.push_back(message); }
    void ShowOutcome(const SearchOutcome& outcome) override { outcomes.push_back(outcome); }
    void ShowFileRead(const std::string& path) override { filesRead.push_back(path); }

    SearchOptions options;
    std::vector<std::string> warnings;
    std::vector<std::string> finished;
    std::map<StatusPanel, std::string> status;
    // Called before each status text is kept; a test may throw from it.
    std::function<void(StatusPanel, const std::string&)> onStatus;
    std::vector<std::string> notices;
    std::vector<std::string> failures;
    std::vector<SearchOutcome> outcomes;
    std::vector<std::string> filesRead;
    std::vector<RunState> runStates;
    RecentAddresses recentAddresses;
    std::vector<std::string> recent;
    std::map<DiagnosticLabel, std::string> diagnostics;
    ClearAnswer clearAnswer = ClearAnswer::Yes;
    int clearQuestions = 0;
};

// One engine on fakes, as the engine tests use it: a view with the built-in e-mail filters, the
// network, the timers, the clock and the results.
struct EngineRig {
    explicit EngineRig(EngineLimits limits = {})
        : engine{view, results, network, timers, clock, limits} {
        view.options.filters.emailFilters = DefaultEmailFilters();
    }

    // The client that fetches the address; the test fails when none does.
    FakeClient& Fetching(const std::string& url) {
        for (int slot : network.BusySlots()) {
            if (network.Client(slot).Url() == url) return network.Client(slot);
        }
        ADD_FAILURE() << "nobody fetches " << url;
        return network.Client(30);
    }

    std::vector<std::string> RowEmails() const {
        std::vector<std::string> emails;
        for (const ResultRow& row : results.Rows())
            emails.push_back(row.email);
        return emails;
    }

    FakeView view;
    ResultList results;
    FakeNetwork network;
    FakeTimers timers;
    FakeClock clock;
    SearchEngine engine;
};

}  // namespace tolvane::testing
