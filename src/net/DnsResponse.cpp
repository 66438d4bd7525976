#include "net/DnsResponse.h"

#include "analysis/Ascii.h"

namespace tolvane {

namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::uint16_t kClassIn = 1;
// RFC 1035 §3.1: a name takes at most 255 bytes on the wire.
constexpr std::size_t kLongestWireName = 255;

// Reads a message from the front, failing for good at the first read past its end.
class MessageReader {
  public:
    explicit MessageReader(std::span<const unsigned char> message) : message_(message) {}

    bool Failed() const { return failed_; }
    std::size_t Offset() const { return offset_; }

    std::uint16_t Read16() {
        if (!Has(2)) return 0;
        const auto value =
            static_cast<std::uint16_t>(message_[offset_] << 8 | message_[offset_ + 1]);
        offset_ += 2;
        return value;
    }

    void Skip(std::size_t count) {
        if (Has(count)) offset_ += count;
    }

    // A name at the reader's place (RFC 1035 §4.1.4), which may end in a pointer to an earlier
    // name; the reader moves past the name's own bytes.
    std::string ReadName() {
        std::string name;
        std::size_t at = offset_;
        std::size_t wireLength = 0;
        bool jumped = false;
        for (;;) {
            if (at >= message_.size()) return Fail();
            const unsigned char length = message_[at];
            if ((length & 0xC0) == 0xC0) {
                if (at + 1 >= message_.size()) return Fail();
                const std::size_t target =
                    static_cast<std::size_t>(length & 0x3F) << 8 | message_[at + 1];
                // Only backwards: with the cap on the length, every name ends.
                if (target >= at) return Fail();
                if (!jumped) offset_ = at + 2;
                jumped = true;
                at = target;
                continue;
            }
            if ((length & 0xC0) != 0) return Fail();
            wireLength += 1 + length;
            if (wireLength > kLongestWireName || at + 1 + length > message_.size()) return Fail();
            if (length == 0) break;
            if (!name.empty()) name += '.';
            for (std::size_t i = 0; i < length; ++i)
                name += ToAsciiLower(static_cast<char>(message_[at + 1 + i]));
            at += 1 + length;
        }
        if (!jumped) offset_ = at + 1;
        return name;
    }

  private:
    bool Has(std::size_t count) {
        if (!failed_ && message_.size() - offset_ >= count) return true;
        failed_ = true;
        return false;
    }

    std::string Fail() {
        failed_ = true;
        return {};
    }

    std::span<const unsigned char> message_;
    std::size_t offset_ = 0;
    bool failed_ = false;
};

}  // namespace

std::optional<DnsResponse> ParseDnsResponse(std::span<const unsigned char> message) {
    if (message.size() < kHeaderSize) return std::nullopt;
    MessageReader reader(message);
    reader.Skip(2);  // ID
    DnsResponse response;
    const std::uint16_t flags = reader.Read16();
    response.rcode = flags & 0x000F;
    response.truncated = (flags & 0x0200) != 0;
    const std::uint16_t questions = reader.Read16();
    const std::uint16_t answers = reader.Read16();
    reader.Skip(4);  // the counts of the authority and additional sections
    for (std::uint16_t i = 0; i < questions && !reader.Failed(); ++i) {
        reader.ReadName();
        reader.Skip(4);  // type and class
    }
    for (std::uint16_t i = 0; i < answers && !reader.Failed(); ++i) {
        DnsRecord record;
        record.owner = reader.ReadName();
        record.type = reader.Read16();
        const std::uint16_t recordClass = reader.Read16();
        reader.Skip(4);  // TTL
        const std::uint16_t dataLength = reader.Read16();
        const std::size_t dataStart = reader.Offset();
        if (reader.Failed() || message.size() - dataStart < dataLength) return std::nullopt;
        if (record.type == static_cast<std::uint16_t>(DnsType::Mx)) {
            record.preference = reader.Read16();
            record.target = reader.ReadName();
        } else if (record.type == static_cast<std::uint16_t>(DnsType::Cname)) {
            record.target = reader.ReadName();
        }
        // The data of a name must end where its length says.
        if (reader.Failed() || reader.Offset() > dataStart + dataLength) return std::nullopt;
        reader.Skip(dataStart + dataLength - reader.Offset());
        if (recordClass == kClassIn) response.answers.push_back(std::move(record));
    }
    if (reader.Failed()) return std::nullopt;
    return response;
}

}  // namespace tolvane
