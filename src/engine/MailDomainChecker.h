#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/email/MailDomainStatus.h"

namespace tolvane {

// Tells whether the domain of an address can receive mail (see MailDomainStatus), looking each
// domain up at most once in its life: spellings that CanonicalMailDomain makes the same share
// one look-up, asked before it ends or after. Many domains are looked up at once.
class MailDomainChecker {
  public:
    using Done = std::function<void(MailDomainStatus status)>;

    virtual ~MailDomainChecker() = default;
    // Returns at once. done is called exactly once with the domain's status, from the event
    // loop and one at a time, never from inside Check(); a text that cannot be a domain name is
    // NoDomain. A done not yet called when the checker goes is never called.
    virtual void Check(std::string_view domain, Done done) = 0;
    // Why no domain can be looked up (every check is then Unknown); empty when they can.
    virtual std::string SetupFailure() const { return {}; }
};

// Makes the checker a run asks; each front end passes in its own (the resolver the user chose).
using MailDomainCheckerFactory = std::function<std::unique_ptr<MailDomainChecker>()>;

}  // namespace tolvane
