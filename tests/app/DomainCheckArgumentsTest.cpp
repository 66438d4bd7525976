/*
 * Table tests for parsing the check-domains subcommand. It takes at most one FILE, and "-" reads
 * the same as no file. An optional --dns-server may be a separate word or use "=", before or after
 * the file. Each row expects either the command's fields or the exact usage error.
 */
#include "app/DomainCheckArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::cli {
namespace {

struct ArgumentsCase {
    std::vector<std::string> arguments;
    std::string file;       // of the command read, when error is empty
    std::string dnsServer;  // of the command read, when error is empty
    std::string error;      // the usage error's message; empty when the command is read
};

TEST(ParseDomainCheck, ReadsTheFileAndTheResolverOrNamesWhatIsWrong) {
    // "--" ends the options, so a name that starts with dashes is taken as the file.
    const ArgumentsCase cases[] = {
        {{"check-domains"}, "", "", ""},
        {{"check-domains", "-"}, "", "", ""},
        {{"check-domains", "list.txt"}, "list.txt", "", ""},
        {{"check-domains", "--dns-server", "127.0.0.1:5353", "list.txt"},
         "list.txt",
         "127.0.0.1:5353",
         ""},
        {{"check-domains", "list.txt", "--dns-server=[::1]:53"}, "list.txt", "[::1]:53", ""},
        {{"check-domains", "--", "--odd-name"}, "--odd-name", "", ""},
        {{"check-domains", "a.txt", "b.txt"}, "", "", "check-domains takes at most one FILE"},
        {{"check-domains", ""}, "", "", "check-domains takes a FILE name, not an empty word"},
        {{"check-domains", "--threads", "3"}, "", "", "unknown option '--threads'"},
        {{"check-domains", "--dns-server"}, "", "", "option --dns-server needs a value"},
    };
    for (const ArgumentsCase& row : cases) {
        const CliCommand command = ParseCliArguments(row.arguments);
        const std::string line = row.arguments.back();
        // An error row needs the parse result to hold a UsageError with exactly that message, not
        // a partly read command. The last argument labels a failing row.
        if (!row.error.empty()) {
            const auto* error = std::get_if<UsageError>(&command);
            ASSERT_NE(error, nullptr) << line;
            EXPECT_EQ(error->message, row.error) << line;
            continue;
        }
        const auto* check = std::get_if<DomainCheckCommand>(&command);
        ASSERT_NE(check, nullptr) << line;
        EXPECT_EQ(check->file, row.file) << line;
        EXPECT_EQ(check->dnsServer, row.dnsServer) << line;
    }
}

// Every value here gets the same message. The cases are a missing or empty port, port 0 or 65536,
// a signed or non-digit port and a host name. The rest are IPv6 without brackets, brackets with no
// port, brackets around IPv4 or around nothing, a three-part IPv4 address and an empty host.
TEST(ParseDomainCheck, TakesAResolverOnlyAsAnAddressAndAPort) {
    for (const char* value : {"127.0.0.1", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:65536",
                              "127.0.0.1:+53", "127.0.0.1:5x", "localhost:53", "::1:53", "[::1]",
                              "[127.0.0.1]:53", "[]:53", "1.2.3:53", ":53"}) {
        const CliCommand command = ParseCliArguments({"check-domains", "--dns-server", value});
        const auto* error = std::get_if<UsageError>(&command);
        ASSERT_NE(error, nullptr) << value;
        EXPECT_EQ(error->message,
                  "option --dns-server takes HOST:PORT, an IPv4 address or an IPv6 address in "
                  "brackets and a port, not '" +
                      std::string(value) + "'");
    }
}

}  // namespace
}  // namespace tolvane::cli
