#include "net/MailDomainLookup.h"

#include <algorithm>
#include <utility>

namespace tolvane {

namespace {

// More CNAMEs in a row than any sane chain has: a loop.
constexpr int kLongestChain = 16;

struct ChainEnd {
    std::string name;
    std::vector<const DnsRecord*> records;  // of the type asked, owned by name
};

bool Owns(const DnsRecord& record, const std::string& name, DnsType type) {
    return record.type == static_cast<std::uint16_t>(type) && record.owner == name;
}

// Follows the CNAMEs of the answer from name (RFC 1034 §3.6.2) to the records of the type
// asked; nothing when the chain does not end.
std::optional<ChainEnd> FollowChain(const DnsResponse& response, std::string name, DnsType type) {
    for (int hop = 0; hop <= kLongestChain; ++hop) {
        ChainEnd end{name, {}};
        for (const DnsRecord& record : response.answers) {
            if (Owns(record, name, type)) end.records.push_back(&record);
        }
        if (!end.records.empty()) return end;
        const auto alias = std::find_if(
            response.answers.begin(), response.answers.end(),
            [&name](const DnsRecord& record) { return Owns(record, name, DnsType::Cname); });
        if (alias == response.answers.end()) return end;
        name = alias->target;
    }
    return std::nullopt;
}

}  // namespace

MailDomainLookup::MailDomainLookup(std::string domain) : domain_(std::move(domain)) {
}

std::vector<DnsQuery> MailDomainLookup::Take(const DnsQuery& query,
                                             const std::optional<DnsResponse>& response) {
    if (status_) return {};
    if (query.type == DnsType::Mx) return TakeMx(response);
    TakeAddress(query, response);
    return {};
}

std::vector<DnsQuery> MailDomainLookup::TakeMx(const std::optional<DnsResponse>& response) {
    if (!response) {
        status_ = MailDomainStatus::Unknown;
        return {};
    }
    // RFC 6604: after CNAMEs the code speaks of the chain's last name.
    if (response->rcode == kDnsNameError) {
        status_ = MailDomainStatus::NoDomain;
        return {};
    }
    const std::optional<ChainEnd> end = response->rcode == kDnsNoError
                                            ? FollowChain(*response, domain_, DnsType::Mx)
                                            : std::nullopt;
    if (!end) {
        status_ = MailDomainStatus::Unknown;
        return {};
    }
    if (!end->records.empty()) {
        // RFC 7505 §3: the null MX is the one record "0 ."; an exchange of "." is no host
        // whatever its preference, so a set of such records names no host either.
        const bool namesAHost =
            std::any_of(end->records.begin(), end->records.end(),
                        [](const DnsRecord* mx) { return !mx->target.empty(); });
        status_ = namesAHost ? MailDomainStatus::Mx : MailDomainStatus::NullMx;
        return {};
    }
    // RFC 5321 §5.1: no MX set, so the name is its own mail host.
    host_ = end->name;
    return {{host_, DnsType::A}, {host_, DnsType::Aaaa}};
}

void MailDomainLookup::TakeAddress(const DnsQuery& query,
                                   const std::optional<DnsResponse>& response) {
    AddressAnswer answer = AddressAnswer::Failed;
    if (response && response->rcode == kDnsNameError) {
        answer = AddressAnswer::NoName;
    } else if (response && response->rcode == kDnsNoError) {
        const std::optional<ChainEnd> end = FollowChain(*response, host_, query.type);
        if (end && !end->records.empty()) {
            status_ = MailDomainStatus::Implicit;
            return;
        }
        if (end) answer = AddressAnswer::NoAddress;
    }
    (query.type == DnsType::A ? a_ : aaaa_) = answer;
    if (a_ == AddressAnswer::Pending || aaaa_ == AddressAnswer::Pending) return;
    if (a_ == AddressAnswer::Failed || aaaa_ == AddressAnswer::Failed) {
        status_ = MailDomainStatus::Unknown;
    } else if (a_ == AddressAnswer::NoAddress && aaaa_ == AddressAnswer::NoAddress) {
        status_ = MailDomainStatus::NoMail;
    } else {
        status_ = MailDomainStatus::NoDomain;
    }
}

}  // namespace tolvane
