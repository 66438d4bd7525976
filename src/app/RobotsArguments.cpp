/*
 * Parses the robots command line into a RobotsCommand through one table of options, each giving
 * its help text and the command field it fills, and builds robots' help lines from that same
 * table. Every argument is read before the first fault is returned, so a --help anywhere on the
 * line still wins. After the loop, --agent and --url must both be set and the address must be http
 * or https with a robots.txt address.
 */
#include "app/RobotsArguments.h"

#include <string_view>

#include "analysis/Ascii.h"
#include "analysis/links/RobotsRules.h"
#include "app/CliOptions.h"
#include "app/OptionHelpText.h"

namespace tolvane::cli {

namespace {

struct RobotsOption {
    OptionHelp help;
    std::string RobotsCommand::*field;
};

// Adding a row here adds the option both to parsing and to the help. The field is a pointer to
// member, so the parser stores a value with command.*field.
constexpr RobotsOption kRobotsOptions[] = {
    {{"--agent", "NAME",
      "the crawler's name; its product token (\"Tolvane\" of\n"
      "\"Tolvane/1.12\") picks the group of rules"},
     &RobotsCommand::agent},
    {{"--url", "URL", "the address asked about (http:// or https://)"}, &RobotsCommand::url},
    {{"--file", "FILE",
      "read the rules from FILE instead of fetching\n"
      "SCHEME://HOST:PORT/robots.txt of URL"},
     &RobotsCommand::file},
};

bool IsWebAddress(std::string_view url) {
    const std::string lowered = AsciiLowered(url.substr(0, url.find("://")));
    return (lowered == "http" || lowered == "https") && !RobotsTxtAddress(url).empty();
}

}  // namespace

CliCommand ParseRobots(const std::vector<std::string>& arguments) {
    RobotsCommand command;
    // The first fault is told once the whole line is read: a later --help still gives the help.
    std::optional<UsageError> fault;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (IsHelpOption(argument)) return HelpCommand{arguments[0]};
        const std::string_view name = std::string_view(argument).substr(0, argument.find('='));
        const RobotsOption* option = nullptr;
        for (const RobotsOption& known : kRobotsOptions) {
            if (known.help.name == name) option = &known;
        }
        if (option == nullptr) {
            // Only the first fault is kept; later unknown words are skipped without a message.
            if (fault) continue;
            if (!argument.empty() && argument[0] == '-') {
                fault = UsageError{"unknown option '" + argument + "'"};
            } else {
                fault = UsageError{"robots takes no argument '" + argument + "'; see --url"};
            }
            continue;
        }
        std::optional<std::string> value = OptionValue(arguments, i, name);
        // An empty value, as in "--agent=", counts as a missing one.
        if (!value || value->empty()) {
            if (!fault) fault = UsageError{"option " + std::string(name) + " needs a value"};
            continue;
        }
        // A repeated option keeps its last value.
        command.*(option->field) = std::move(*value);
    }
    if (fault) return *fault;
    if (command.agent.empty()) return UsageError{"robots needs --agent NAME"};
    if (command.url.empty()) return UsageError{"robots needs --url URL"};
    if (!IsWebAddress(command.url)) {
        return UsageError{"option --url takes an http:// or https:// address with a host, not '" +
                          command.url + "'"};
    }
    return command;
}

std::string RobotsOptionLines() {
    std::string lines;
    for (const RobotsOption& option : kRobotsOptions)
        lines += OptionLines(option.help);
    return lines;
}

}  // namespace tolvane::cli
