/*
 * Parses and checks the check-domains command line. ParseDomainCheck walks the words after the
 * first, sorting them into file operands and the one known option, --dns-server, whose value must
 * pass IsDnsServer. IsDnsServer splits at the last colon, checks the port with from_chars and the
 * host with inet_pton. Only the first fault is kept; the checks on the operands run after it.
 */
#include "app/DomainCheckArguments.h"

#include <arpa/inet.h>

#include <charconv>
#include <optional>
#include <string_view>

#include "app/CliOptions.h"
#include "app/OptionHelpText.h"

namespace tolvane::cli {

namespace {

constexpr OptionHelp kDnsServerOption = {
    "--dns-server", "HOST:PORT",
    "the resolver to ask (an IPv4 address, or an IPv6 address\n"
    "in brackets); the system's resolvers without it"};

bool IsPort(std::string_view text) {
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // "53" passes; "0", "65536" and "53x" fail, the last because from_chars stops before the end.
    return error == std::errc() && end == text.data() + text.size() && port >= 1 && port <= 65535 &&
           text.front() != '+';
}

bool IsAddress(int family, std::string_view text) {
    // The buffer is sized for IPv6, which also holds an IPv4 address.
    unsigned char address[sizeof(in6_addr)];
    return ::inet_pton(family, std::string(text).c_str(), address) == 1;
}

}  // namespace

bool IsDnsServer(std::string_view text) {
    // The last colon is taken so that "[::1]:53" splits into the host "[::1]" and the port "53".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon + 1 == text.size()) return false;
    const std::string_view host = text.substr(0, colon);
    if (!IsPort(text.substr(colon + 1))) return false;
    // "[]" is too short to count as brackets and falls through to the IPv4 check, which refuses
    // it.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return IsAddress(AF_INET6, host.substr(1, host.size() - 2));
    // Host names such as "localhost" fail inet_pton, so only literal addresses pass.
    return IsAddress(AF_INET, host);
}

std::string DomainCheckOptionLines() {
    return OptionLines(kDnsServerOption);
}

CliCommand ParseDomainCheck(const std::vector<std::string>& arguments) {
    DomainCheckCommand command;
    std::vector<std::string> files;
    bool optionsEnded = false;
    // The first fault is told once the whole line is read: a later --help still gives the help.
    std::optional<UsageError> fault;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty word, a lone "-" and every word after "--" are operands, not options.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Help wins even over faults already seen earlier in the line.
        if (IsHelpOption(argument)) return HelpCommand{arguments[0]};
        const std::string_view name = std::string_view(argument).substr(0, argument.find('='));
        if (name != kDnsServerOption.name) {
            if (!fault) fault = UsageError{"unknown option '" + argument + "'"};
            continue;
        }
        std::optional<std::string> given = OptionValue(arguments, i, name);
        if (!given) {
            if (!fault) fault = UsageError{"option --dns-server needs a value"};
            continue;
        }
        std::string value = std::move(*given);
        if (!IsDnsServer(value) && !fault) {
            fault = UsageError{
                "option --dns-server takes HOST:PORT, an IPv4 address or an IPv6 address in "
                "brackets and a port, not '" +
                value + "'"};
        }
        // The value is stored even when it failed the check, because the fault is returned first;
        // when the option is repeated, the last value wins.
        command.dnsServer = std::move(value);
    }
    if (fault) return *fault;
    if (files.size() > 1) return UsageError{"check-domains takes at most one FILE"};
    if (!files.empty() && files[0].empty())
        return UsageError{"check-domains takes a FILE name, not an empty word"};
    // "-" names stdin, which leaves command.file empty.
    if (!files.empty() && files[0] != "-") command.file = files[0];
    return command;
}

}  // namespace tolvane::cli
