#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/MailDomainChecker.h"

namespace tolvane {

// The domain check of a run, one for every front end: the window's results, the crawl of
// tolvane-cli and its check-domains all ask it. It is made from the checker factory the front
// end passes in (the resolver the user chose, or a fake in tests), and owns the checker it
// makes. Each address asked for comes back as one event that names the address and the status
// of its domain, so the asker finds what waits for it by the address.
class DomainCheckStage {
  public:
    using StatusListener = std::function<void(const std::string& address, MailDomainStatus status)>;

    DomainCheckStage(const MailDomainCheckerFactory& makeChecker, StatusListener onStatus);

    // Asks for the status of the domain after the address's last "@". Returns at once; the
    // listener hears the address once for each time it was asked, later, from the event loop.
    void Check(std::string_view address);
    // Addresses asked for whose status has not come yet.
    std::size_t Waiting() const { return waiting_; }
    // Why the checker cannot look domains up; empty when it can.
    std::string SetupFailure() const { return checker_->SetupFailure(); }

  private:
    std::unique_ptr<MailDomainChecker> checker_;
    StatusListener onStatus_;
    std::size_t waiting_ = 0;
};

}  // namespace tolvane
