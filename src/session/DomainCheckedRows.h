#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

#include "analysis/ResultRow.h"
#include "session/DomainCheckStage.h"

namespace tolvane {

// Rows whose addresses' domains are being checked: each row waits for its domain's status and
// the rows go on in the order they came. A domain checked before answers at once (the checker
// keeps its answers), so its rows wait only for the rows before them.
class DomainCheckedRows {
  public:
    using RowListener = std::function<void(ResultRow row)>;

    DomainCheckedRows(const MailDomainCheckerFactory& makeChecker, RowListener onRow);

    void Add(ResultRow row);
    // Rows still waiting for their domain's status.
    std::size_t Waiting() const { return rows_.size(); }
    // Called each time the last waiting row has gone on.
    void SetOnIdle(std::function<void()> onIdle) { onIdle_ = std::move(onIdle); }
    // Sends the waiting rows on at once, those without an answer as "unknown" (a search that
    // ends before the answers came).
    void GiveUpWaiting();
    // Why the checker cannot look domains up; empty when it can.
    std::string SetupFailure() const { return stage_.SetupFailure(); }

  private:
    struct Pending {
        ResultRow row;
        bool answered = false;
    };

    void Settle(const std::string& address, MailDomainStatus status);
    void PassOnAnswered();

    DomainCheckStage stage_;
    RowListener onRow_;
    std::function<void()> onIdle_;
    std::deque<Pending> rows_;
    std::uint64_t firstNumber_ = 0;  // the number of the row at the front of rows_
    // The numbers of the rows waiting for an address's status, first asked first.
    std::unordered_map<std::string, std::deque<std::uint64_t>> waitingByAddress_;
};

}  // namespace tolvane
