#pragma once

#include <QTimer>

#include <deque>
#include <functional>

namespace tolvane {

// Delivers the events of the HTTP clients from the event loop, in the order they were posted,
// one at a time: an event is never delivered inside another, not even when an observer runs a
// nested event loop.
class EventQueue {
  public:
    EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    void Post(const void* owner, std::function<void()> event);
    // Drops the owner's events not yet delivered; called when the owner goes.
    void Forget(const void* owner);

  private:
    struct Entry {
        const void* owner;
        std::function<void()> event;
    };

    void DeliverPending();

    std::deque<Entry> pending_;
    bool delivering_ = false;
    QTimer timer_;
};

}  // namespace tolvane
