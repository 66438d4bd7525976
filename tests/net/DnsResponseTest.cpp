/*
 * Builds DNS response messages byte by byte and checks what ParseDnsResponse makes of them. U16,
 * Name and Pointer give the wire pieces, Message puts answers after a fixed header and one MX
 * question, and Record lays out one answer. Each table row pairs a message with the answer lines
 * expected, or with nothing when the parse must fail.
 */
#include "net/DnsResponse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// Two bytes, high byte first: U16(300) gives 0x01 0x2C.
std::string U16(unsigned value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

// A name in labels, without compression.
std::string Name(const std::string& dotted) {
    std::string wire;
    std::size_t start = 0;
    while (start < dotted.size()) {
        std::size_t end = dotted.find('.', start);
        if (end == std::string::npos) end = dotted.size();
        // The label's length byte goes before its text, so "Example.TEST" becomes 7 "Example" 4
        // "TEST" 0, which is 14 bytes. An empty dotted name skips the loop and gives the lone zero
        // byte of the root.
        wire += static_cast<char>(end - start);
        wire += dotted.substr(start, end - start);
        start = end + 1;
    }
    return wire + '\0';
}

std::string Pointer(unsigned offset) {
    // The top two bits set mark a compression pointer: Pointer(12) is 0xC0 0x0C.
    return U16(0xC000 | offset);
}

// Header with one question for "Example.TEST" MX (its name at offset 12), then the answers from
// offset 30: a record whose owner is a pointer has its data from offset 42.
std::string Message(int rcode, unsigned answerCount, const std::string& answers) {
    // The 12 header bytes, the 14 of the name, and the type and class reach offset 30. The flags
    // word keeps the rcode in its low bits.
    return U16(0x1234) + U16(0x8180 | rcode) + U16(1) + U16(answerCount) + U16(0) + U16(0) +
           Name("Example.TEST") + U16(15) + U16(1) + answers;
}

std::string Record(const std::string& owner, unsigned type, const std::string& data,
                   unsigned recordClass = 1) {
    // The TTL is written as two halves, 0 and 300. The data length counts data exactly, so after a
    // 2-byte pointer owner the data starts 10 bytes on, at 42.
    return owner + U16(type) + U16(recordClass) + U16(0) + U16(300) + U16(data.size()) + data;
}

// One record as a line: "owner TYPE preference target".
std::vector<std::string> Lines(const DnsResponse& response) {
    std::vector<std::string> lines;
    for (const DnsRecord& record : response.answers) {
        lines.push_back(record.owner + " " + std::to_string(record.type) + " " +
                        std::to_string(record.preference) + " " + record.target);
    }
    return lines;
}

struct ReadCase {
    const char* what;
    std::string message;
    std::optional<std::vector<std::string>> lines;  // nothing: the message cannot be read
    int rcode = 0;
};

TEST(ParseDnsResponse, ReadsTheAnswerRecordsOrRefusesTheMessage) {
    // The first record's target is "\4MAIL" and then a pointer to the question name, read as
    // "mail.example.test"; owners and targets come out in lower case. In the self-pointer row the
    // pointer sits at 49 (data at 42, preference 2 bytes, label 5 bytes) and points at itself. In
    // the loop row it points back to the label at 44. The last row declares 3 data bytes, but its
    // target needs 11 after the preference.
    const ReadCase cases[] = {
        {"compressed owner and target, in lower case",
         Message(0, 2,
                 Record(Pointer(12), 15, U16(10) + "\4MAIL" + Pointer(12)) +
                     Record(Pointer(12), 15, U16(20) + Name("backup.example.test"))),
         std::vector<std::string>{"example.test 15 10 mail.example.test",
                                  "example.test 15 20 backup.example.test"}},
        {"the null MX's target is the root",
         Message(0, 1, Record(Pointer(12), 15, U16(0) + Name(""))),
         std::vector<std::string>{"example.test 15 0 "}},
        {"a CNAME chain and an address",
         Message(0, 2,
                 Record(Pointer(12), 5, Name("host.test")) +
                     Record(Name("host.test"), 1, std::string("\xC0\x00\x02\x01", 4))),
         std::vector<std::string>{"example.test 5 0 host.test", "host.test 1 0 "}},
        {"a name error without answers", Message(3, 0, ""), std::vector<std::string>{}, 3},
        {"records of another class are left out",
         Message(0, 1, Record(Pointer(12), 15, U16(10) + Name("mail.test"), 3)),
         std::vector<std::string>{}},
        {"a header alone is too short", U16(0x1234) + U16(0x8180), std::nullopt},
        {"an answer cut short",
         Message(0, 1, Record(Pointer(12), 15, U16(10) + Name("mail.test"))).substr(0, 40),
         std::nullopt},
        {"fewer answers than counted",
         Message(0, 2, Record(Pointer(12), 15, U16(10) + Name("mail.test"))), std::nullopt},
        {"a pointer forwards", Message(0, 1, Record(Pointer(200), 15, U16(10) + Name("m.test"))),
         std::nullopt},
        {"a pointer to itself",
         Message(0, 1, Record(Pointer(12), 15, U16(10) + "\4mail" + Pointer(49))), std::nullopt},
        {"a label and a pointer back to it, for ever",
         Message(0, 1, Record(Pointer(12), 15, U16(10) + "\4loop" + Pointer(44))), std::nullopt},
        {"a target running past its record's length",
         Message(0, 1,
                 Pointer(12) + U16(15) + U16(1) + U16(0) + U16(300) + U16(3) + U16(10) +
                     Name("mail.test")),
         std::nullopt},
    };
    // ASSERT ends the whole test at the first row whose success or failure is wrong, since a
    // missing response cannot be compared further.
    for (const ReadCase& row : cases) {
        const std::optional<DnsResponse> response = ParseDnsResponse(std::span(
            reinterpret_cast<const unsigned char*>(row.message.data()), row.message.size()));
        ASSERT_EQ(response.has_value(), row.lines.has_value()) << row.what;
        if (!response) continue;
        EXPECT_EQ(response->rcode, row.rcode) << row.what;
        EXPECT_EQ(Lines(*response), *row.lines) << row.what;
    }
}

}  // namespace
}  // namespace tolvane
