#include "app/RobotsArguments.h"

#include <string_view>

#include "analysis/Ascii.h"
#include "analysis/links/RobotsRules.h"

namespace tolvane::cli {

namespace {

struct RobotsOption {
    std::string_view name;
    std::string RobotsCommand::*field;
};

constexpr RobotsOption kRobotsOptions[] = {
    {"--agent", &RobotsCommand::agent},
    {"--url", &RobotsCommand::url},
    {"--file", &RobotsCommand::file},
};

bool IsWebAddress(std::string_view url) {
    const std::string lowered = AsciiLowered(url.substr(0, url.find("://")));
    return (lowered == "http" || lowered == "https") && !RobotsTxtAddress(url).empty();
}

}  // namespace

CliCommand ParseRobots(const std::vector<std::string>& arguments) {
    RobotsCommand command;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string_view name = std::string_view(argument).substr(0, argument.find('='));
        const RobotsOption* option = nullptr;
        for (const RobotsOption& known : kRobotsOptions) {
            if (known.name == name) option = &known;
        }
        if (option == nullptr) {
            if (!argument.empty() && argument[0] == '-')
                return UsageError{"unknown option '" + argument + "'"};
            return UsageError{"robots takes no argument '" + argument + "'; see --url"};
        }
        std::optional<std::string> value = OptionValue(arguments, i, name);
        if (!value || value->empty())
            return UsageError{"option " + std::string(name) + " needs a value"};
        command.*(option->field) = std::move(*value);
    }
    if (command.agent.empty()) return UsageError{"robots needs --agent NAME"};
    if (command.url.empty()) return UsageError{"robots needs --url URL"};
    if (!IsWebAddress(command.url)) {
        return UsageError{"option --url takes an http:// or https:// address with a host, not '" +
                          command.url + "'"};
    }
    return command;
}

}  // namespace tolvane::cli
