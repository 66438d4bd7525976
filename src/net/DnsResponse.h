#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvane {

// The record types a mail domain check meets (RFC 1035 §3.2.2, RFC 3596 §2.1).
enum class DnsType : std::uint16_t { A = 1, Cname = 5, Mx = 15, Aaaa = 28 };

// The response codes it tells apart (RFC 1035 §4.1.1).
inline constexpr int kDnsNoError = 0;
inline constexpr int kDnsNameError = 3;

// One record of the answer section. Names are in lower case without the trailing dot; the root
// is "".
struct DnsRecord {
    std::string owner;
    std::uint16_t type = 0;
    std::string target;            // CNAME and MX: the name the record points to
    std::uint16_t preference = 0;  // MX
};

struct DnsResponse {
    int rcode = kDnsNoError;
    bool truncated = false;  // the TC bit: the answer did not fit and is to be asked over TCP
    std::vector<DnsRecord> answers;  // those of class IN, in message order
};

// The response code and answer records of a DNS message (RFC 1035 §4.1), names decompressed;
// nothing when the message is cut short or a name in it is malformed (a compression pointer
// that does not point back, a name longer than 255 bytes).
std::optional<DnsResponse> ParseDnsResponse(std::span<const unsigned char> message);

}  // namespace tolvane
