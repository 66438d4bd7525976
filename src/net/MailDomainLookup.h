#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/email/MailDomainStatus.h"
#include "net/DnsResponse.h"

namespace tolvane {

struct DnsQuery {
    std::string name;
    DnsType type = DnsType::Mx;
    bool operator==(const DnsQuery&) const = default;
};

// The steps of one domain's check, without the network: which queries to ask and what their
// answers make of the domain. First the MX set (RFC 5321 §5.1); without one, the A and AAAA
// records of the name the CNAMEs lead to, asked together, the first address found deciding.
class MailDomainLookup {
  public:
    // domain: in the form of CanonicalMailDomain.
    explicit MailDomainLookup(std::string domain);

    DnsQuery FirstQuery() const { return {domain_, DnsType::Mx}; }
    // Takes the response to a query asked, or nothing when it got none (a time-out, a server
    // failure or refusal, a message that cannot be read); gives the queries to ask next. Once
    // the status is known, further responses change nothing.
    std::vector<DnsQuery> Take(const DnsQuery& query, const std::optional<DnsResponse>& response);
    std::optional<MailDomainStatus> Status() const { return status_; }

  private:
    enum class AddressAnswer { Pending, NoAddress, NoName, Failed };

    std::vector<DnsQuery> TakeMx(const std::optional<DnsResponse>& response);
    void TakeAddress(const DnsQuery& query, const std::optional<DnsResponse>& response);

    std::string domain_;
    std::string host_;  // where the MX answer's CNAMEs end
    AddressAnswer a_ = AddressAnswer::Pending;
    AddressAnswer aaaa_ = AddressAnswer::Pending;
    std::optional<MailDomainStatus> status_;
};

}  // namespace tolvane
