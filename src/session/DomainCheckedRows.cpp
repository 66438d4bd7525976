#include "session/DomainCheckedRows.h"

#include <string>

namespace tolvane {

DomainCheckedRows::DomainCheckedRows(MailDomainChecker& checker, RowListener onRow)
    : checker_(checker), onRow_(std::move(onRow)) {
}

void DomainCheckedRows::Add(ResultRow row) {
    const std::uint64_t number = firstNumber_ + rows_.size();
    // Taken before the row moves: a short address lives inside its string.
    const std::string domain = row.email.substr(row.email.rfind('@') + 1);
    rows_.push_back(Pending{std::move(row), false});
    checker_.Check(domain, [this, number](MailDomainStatus status) {
        // A row given up on has gone on already.
        if (number < firstNumber_) return;
        Pending& waiting = rows_[number - firstNumber_];
        waiting.row.domainStatus = std::string(MailDomainStatusName(status));
        waiting.answered = true;
        PassOnAnswered();
    });
}

void DomainCheckedRows::GiveUpWaiting() {
    for (Pending& waiting : rows_) {
        if (!waiting.answered) {
            waiting.row.domainStatus = std::string(MailDomainStatusName(MailDomainStatus::Unknown));
            waiting.answered = true;
        }
    }
    PassOnAnswered();
}

void DomainCheckedRows::PassOnAnswered() {
    if (rows_.empty() || !rows_.front().answered) return;
    while (!rows_.empty() && rows_.front().answered) {
        ResultRow row = std::move(rows_.front().row);
        rows_.pop_front();
        ++firstNumber_;
        onRow_(std::move(row));
    }
    if (rows_.empty() && onIdle_) onIdle_();
}

}  // namespace tolvane
