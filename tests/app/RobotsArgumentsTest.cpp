/*
 * Table test for parsing the robots subcommand. --agent and --url are required and --file is
 * optional, each given as a separate word or as "=value". A repeated option keeps its last value,
 * and the URL is stored as written. Failing rows expect the exact usage message.
 */
#include "app/RobotsArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::cli {
namespace {

TEST(ParseRobots, ReadsAgentUrlAndFileOrNamesWhatIsWrong) {
    // In error rows, expected stays default-constructed and is never read.
    struct Row {
        std::vector<std::string> arguments;
        RobotsCommand expected;  // when error is empty
        std::string error;       // the usage error's message; empty when the command is read
    };
    // The URL needs http or https in any letter case, plus a host. An empty "=" value counts as
    // missing. A bare word is refused with a pointer to --url.
    const Row rows[] = {
        {{"robots", "--agent", "Tolvane", "--url", "http://h/x"},
         {"Tolvane", "http://h/x", ""},
         ""},
        {{"robots", "--url=https://h:81/", "--agent=T/1", "--file", "r.txt"},
         {"T/1", "https://h:81/", "r.txt"},
         ""},
        {{"robots", "--agent", "A", "--agent", "B", "--url", "HTTP://h/"},
         {"B", "HTTP://h/", ""},
         ""},
        {{"robots", "--url", "http://h/"}, {}, "robots needs --agent NAME"},
        {{"robots", "--agent", "T"}, {}, "robots needs --url URL"},
        {{"robots", "--agent", "T", "--url"}, {}, "option --url needs a value"},
        {{"robots", "--agent=", "--url", "http://h/"}, {}, "option --agent needs a value"},
        {{"robots", "--agent", "T", "--url", "ftp://h/x"},
         {},
         "option --url takes an http:// or https:// address with a host, not 'ftp://h/x'"},
        {{"robots", "--agent", "T", "--url", "http://"},
         {},
         "option --url takes an http:// or https:// address with a host, not 'http://'"},
        {{"robots", "--agent", "T", "--url", "/x"},
         {},
         "option --url takes an http:// or https:// address with a host, not '/x'"},
        {{"robots", "--agent", "T", "--url", "http://h/", "--delay", "3"},
         {},
         "unknown option '--delay'"},
        {{"robots", "--agent", "T", "http://h/"},
         {},
         "robots takes no argument 'http://h/'; see --url"},
    };
    // Each field of a parsed command is compared, with the last argument labelling a failure.
    for (const Row& row : rows) {
        const CliCommand command = ParseCliArguments(row.arguments);
        const std::string line = row.arguments.back();
        if (!row.error.empty()) {
            const auto* error = std::get_if<UsageError>(&command);
            ASSERT_NE(error, nullptr) << line;
            EXPECT_EQ(error->message, row.error) << line;
            continue;
        }
        const auto* robots = std::get_if<RobotsCommand>(&command);
        ASSERT_NE(robots, nullptr) << line;
        EXPECT_EQ(robots->agent, row.expected.agent) << line;
        EXPECT_EQ(robots->url, row.expected.url) << line;
        EXPECT_EQ(robots->file, row.expected.file) << line;
    }
}

}  // namespace
}  // namespace tolvane::cli
