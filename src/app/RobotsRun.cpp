/*
 * Answers the robots command from one of two sources: a local file read up to one byte past the
 * parse limit, or the site's robots.txt fetched over curl. The fetch's status picks between
 * parsing the body, allowing all and disallowing all. The answer goes to stdout, messages go to
 * stderr, and the exit code tells which of the two failed.
 */
#include "app/RobotsRun.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "analysis/links/RobotsRules.h"
#include "app/CliMessages.h"
#include "net/CurlGlobal.h"
#include "net/RobotsTxtFetch.h"
#include "storage/RegularFile.h"
#include "storage/TextLines.h"

namespace tolvane::cli {

namespace {

// One byte past the part that is parsed, so that the parser sees that the file goes on.
constexpr std::size_t kRobotsTxtBytesRead = kRobotsTxtReadLimit + 1;

// The first kRobotsTxtBytesRead bytes of the file, or nothing after a message saying why not.
std::optional<std::string> ReadRobotsFile(const std::string& path) {
    RegularFile file(path);
    if (!file.Opened()) {
        PrintMessage(CannotReadMessage(path, file.Missing() ? "no such file" : file.Failure()));
        return std::nullopt;
    }
    // The buffer is sized first and filled by repeated reads until it is full or a read returns 0;
    // a 100-byte file gives one read of 100, then 0, and is cut to 100.
    std::string text(kRobotsTxtBytesRead, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const std::optional<std::size_t> got =
            file.Read(std::span<char>(text.data() + size, text.size() - size));
        // A read failure throws away whatever was read so far.
        if (!got) {
            PrintMessage(CannotReadMessage(path, file.Failure()));
            return std::nullopt;
        }
        if (*got == 0) break;
        size += *got;
    }
    text.resize(size);
    return text;
}

// The rules the site's robots.txt gives the agent, or the rules its absence means.
RobotsAgentRules FetchedRules(const RobotsCommand& command) {
    // The curl setup is kept alive for the whole fetch.
    const CurlGlobal curl;
    const std::string address = RobotsTxtAddress(command.url);
    const RobotsTxtResponse response = FetchRobotsTxt(address, command.agent, kRobotsTxtBytesRead);
    switch (RobotsAvailabilityOf(response.status)) {
        case RobotsAvailability::Rules:
            return RobotsTxt(response.body).ForAgent(command.agent);
        case RobotsAvailability::AllowAll:
            if (!response.failure.empty())
                PrintMessage(address + ": " + response.failure + "; everything is allowed");
            return RobotsAgentRules();
        case RobotsAvailability::DisallowAll:
            break;
    }
    // Status 0 means no answer came, so the fetch's failure text is shown; otherwise the code is
    // named, as in "the server answered 503".
    if (response.status == 0) {
        PrintMessage(address + ": " + response.failure + "; everything is disallowed");
    } else {
        PrintMessage(address + ": the server answered " + std::to_string(response.status) +
                     "; everything is disallowed");
    }
    return RobotsAgentRules::DisallowingAll();
}

}  // namespace

ExitCode RunRobots(const RobotsCommand& command) {
    RobotsAgentRules rules;
    if (command.file.empty()) {
        rules = FetchedRules(command);
    } else {
        const std::optional<std::string> text = ReadRobotsFile(command.file);
        // The exit code when the file cannot be opened or read.
        if (!text) return ExitCode::Refused;
        rules = RobotsTxt(*text).ForAgent(command.agent);
    }
    const char* answer = rules.Allows(RobotsPath(command.url)) ? "allowed\n" : "disallowed\n";
    // Both the write and the flush are checked, so a closed pipe or a full disk gives exit 1 and
    // not a silent success.
    if (std::fputs(answer, stdout) < 0 || std::fflush(stdout) != 0) {
        PrintMessage("cannot write the answer");
        return ExitCode::Failed;
    }
    return ExitCode::Success;
}

}  // namespace tolvane::cli
