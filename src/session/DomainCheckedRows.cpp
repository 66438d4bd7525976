/*
 * Queues each added row under a growing number, files that number under its address and asks the
 * stage. Answers settle rows by address, first asked first, and PassOnAnswered sends on the
 * answered rows at the front, in the order they came.
 */
#include "session/DomainCheckedRows.h"

namespace tolvane {

DomainCheckedRows::DomainCheckedRows(const MailDomainCheckerFactory& makeChecker, RowListener onRow)
    : stage_(makeChecker, [this](const std::string& address,
                                 MailDomainStatus status) { Settle(address, status); }),
      onRow_(std::move(onRow)) {
}

void DomainCheckedRows::Add(ResultRow row) {
    // A row's index in rows_ is its number minus firstNumber_; for example, firstNumber_ 7 with 3
    // rows held gives number 10 at index 3.
    const std::uint64_t number = firstNumber_ + rows_.size();
    // Taken before the row moves: a short address lives inside its string.
    const std::string address = row.email;
    rows_.push_back(Pending{std::move(row), false});
    waitingByAddress_[address].push_back(number);
    stage_.Check(address);
}

void DomainCheckedRows::Settle(const std::string& address, MailDomainStatus status) {
    // A row given up on has gone on already, and waits no more.
    const auto waiting = waitingByAddress_.find(address);
    if (waiting == waitingByAddress_.end()) return;
    const std::uint64_t number = waiting->second.front();
    waiting->second.pop_front();
    if (waiting->second.empty()) waitingByAddress_.erase(waiting);
    // A number still filed here belongs to an unanswered row, and unanswered rows have not been
    // popped, so the index is in range.
    Pending& pending = rows_[number - firstNumber_];
    pending.row.domainStatus = std::string(MailDomainStatusName(status));
    pending.answered = true;
    PassOnAnswered();
}

void DomainCheckedRows::GiveUpWaiting() {
    waitingByAddress_.clear();
    for (Pending& waiting : rows_) {
        if (!waiting.answered) {
            waiting.row.domainStatus = std::string(MailDomainStatusName(MailDomainStatus::Unknown));
            waiting.answered = true;
        }
    }
    PassOnAnswered();
}

void DomainCheckedRows::PassOnAnswered() {
    // A later row answered early stays until every row before it has its answer.
    if (rows_.empty() || !rows_.front().answered) return;
    while (!rows_.empty() && rows_.front().answered) {
        ResultRow row = std::move(rows_.front().row);
        rows_.pop_front();
        // Advanced before onRow_ runs, so a listener that calls Add numbers its row correctly.
        ++firstNumber_;
        onRow_(std::move(row));
    }
    if (rows_.empty() && onIdle_) onIdle_();
}

}  // namespace tolvane
