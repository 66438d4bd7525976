#include "app/CrawlSetup.h"

#include <string>

#include "storage/TextLines.h"

namespace tolvane::cli {

namespace {

std::string ReadPasswordLine(std::istream& input) {
    std::string line;
    std::getline(input, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Replaces a filter list by the lines of a file; the message when it cannot be read.
std::optional<UsageError> LoadList(const std::string& path, SubstringList& list) {
    if (path.empty()) return std::nullopt;
    auto lines = ReadLinesFile(path);
    if (!lines) return UsageError{"cannot read '" + path + "'"};
    list = SubstringList(std::move(*lines));
    return std::nullopt;
}

}  // namespace

std::optional<UsageError> CompleteCrawlOptions(CrawlCommand& command, std::istream& input) {
    SearchOptions& options = command.options;
    if (command.tab == SearchTab::List) {
        auto lines = ReadLinesFile(command.target);
        if (!lines) return UsageError{"cannot read '" + command.target + "'"};
        options.list.addressList = std::move(*lines);
    }
    EmailFilterSettings& filters = options.options.emailFilters;
    if (auto error = LoadList(command.userFilterFile, filters.userNameExclusions)) return error;
    if (auto error = LoadList(command.domainFilterFile, filters.domainExclusions)) return error;
    if (auto error = LoadList(command.domainIncludeFile, filters.domainInclusions)) return error;
    if (!command.domainIncludeFile.empty()) filters.requireDomains = true;
    if (auto error = LoadList(command.siteFilterFile, options.options.siteFilter)) return error;
    if (command.passwordFromStdin) options.settings.sitePassword = ReadPasswordLine(input);
    if (command.proxyPasswordFromStdin) options.settings.proxyPassword = ReadPasswordLine(input);
    return std::nullopt;
}

}  // namespace tolvane::cli
