#pragma once

#include <algorithm>
#include <cstddef>

namespace tolvane {

// The memory that the response bodies of a set of clients may take together, beyond the part
// each client keeps without asking. Whoever makes the clients owns it and hands it to each;
// the clients all run on one thread.
class BodyBudget {
  public:
    explicit BodyBudget(std::size_t limit) : limit_(limit) {}
    BodyBudget(const BodyBudget&) = delete;
    BodyBudget& operator=(const BodyBudget&) = delete;

    std::size_t Limit() const { return limit_; }
    std::size_t InUse() const { return inUse_; }
    std::size_t Available() const { return limit_ - std::min(limit_, inUse_); }
    void Take(std::size_t bytes) { inUse_ += bytes; }
    void Give(std::size_t bytes) { inUse_ -= std::min(inUse_, bytes); }

  private:
    std::size_t limit_;
    std::size_t inUse_ = 0;
};

}  // namespace tolvane
