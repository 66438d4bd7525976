#include "net/EventQueue.h"

#include <QtDebug>

#include <algorithm>
#include <exception>
#include <utility>

namespace tolvane {

EventQueue::EventQueue() {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { DeliverPending(); });
}

void EventQueue::Post(const void* owner, std::function<void()> event) {
    pending_.push_back({owner, std::move(event)});
    if (!delivering_ && !timer_.isActive()) timer_.start();
}

void EventQueue::Forget(const void* owner) {
    std::erase_if(pending_, [owner](const Entry& entry) { return entry.owner == owner; });
}

void EventQueue::DeliverPending() {
    // Inside a nested event loop of an observer: the outer delivery goes on when it returns.
    if (delivering_) return;
    // Only what was queued before this round, so sockets are served between rounds.
    for (std::size_t count = pending_.size(); count > 0 && !pending_.empty(); --count) {
        Entry entry = std::move(pending_.front());
        pending_.pop_front();
        delivering_ = true;
        try {
            entry.event();
        } catch (const std::exception& error) {
            qWarning("HTTP client event failed: %s", error.what());
        } catch (...) {
            qWarning("HTTP client event failed");
        }
        delivering_ = false;
    }
    if (!pending_.empty()) timer_.start();
}

}  // namespace tolvane
