/*
 * Fills in the parts of a crawl command that come from outside its arguments, before the crawl
 * starts. SelectEngineProfile acts only on keyword searches: it reads the engine profile text,
 * checks the chosen engine against its sections, stores that section in the inputs and moves the
 * engine drop-down to match. CompleteCrawlOptions checks the --keep-dropped pairing, streams a
 * list search's address file, replaces the filter lists by their files' lines and reads passwords
 * from the given stream. Both stop at the first fault and return it as a UsageError, so the
 * command may already be partly changed.
 */
#include "app/CrawlSetup.h"

#include <algorithm>
#include <string>

#include "analysis/Ascii.h"
#include "analysis/MessageText.h"
#include "analysis/links/RequestAddress.h"
#include "sources/EngineProfiles.h"
#include "storage/DataFiles.h"
#include "storage/TextLines.h"

namespace tolvane::cli {

namespace {

std::string ReadPasswordLine(std::istream& input) {
    std::string line;
    std::getline(input, line);
    // A line ended by CR LF gives a password without the CR; at the end of the stream the password
    // is empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Replaces a filter list by the lines of a file; the message when it cannot be read.
std::optional<UsageError> LoadList(const std::string& path, std::string& listText) {
    // An empty path means the option was not given, so the list keeps the text it already has.
    if (path.empty()) return std::nullopt;
    LinesFile file = ReadLinesFile(path);
    if (!file.lines) return UsageError{CannotReadMessage(path, file.failure)};
    listText = FilterFieldTextOf(*file.lines);
    return std::nullopt;
}

// The lines of a list file, read as a stream so that a list of any size costs no more than its
// addresses; a line longer than any address the crawl can fetch is skipped with a notice.
std::optional<UsageError> ReadAddressList(const std::string& path, std::vector<std::string>& lines,
                                          std::vector<std::string>& notices) {
    // The list is cleared, but the notices are only added to, so notices from earlier steps stay.
    lines.clear();
    const FileReadOutcome read =
        ForEachFileLine(path, kLongestRequestAddress, [&](const StreamedLine& line) {
            // line.length is the whole line's length, while line.text may hold only its start; a
            // line exactly at the limit is kept.
            if (line.length <= kLongestRequestAddress) {
                lines.emplace_back(line.text);
                return;
            }
            notices.push_back("line " + std::to_string(line.number) + " of '" + path +
                              "' skipped: longer than any address that can be fetched: " +
                              QuotedInMessage(line.text, line.length));
        });
    // When reading fails partway, the lines taken so far stay in `lines`, but the error is still
    // returned.
    if (!read.read) return UsageError{CannotReadMessage(path, read.failure)};
    return std::nullopt;
}

bool HasSection(const EngineProfiles& profiles, std::string_view name) {
    return std::any_of(profiles.sections.begin(), profiles.sections.end(),
                       [name](const EngineProfile& section) {
                           // Letter case is ignored, so the name "Web" finds a section named
                           // "WEB".
                           return EqualsIgnoringAsciiCase(section.name, name);
                       });
}

// "A, B and C": the sections' names in text order, each name once.
std::string SectionNames(const EngineProfiles& profiles) {
    std::vector<std::string_view> names;
    for (const EngineProfile& section : profiles.sections) {
        // Duplicates are found without regard to case and the first spelling is kept: sections a,
        // B, A, c give the names a, B, c.
        const bool seen = std::any_of(names.begin(), names.end(), [&section](std::string_view n) {
            return EqualsIgnoringAsciiCase(n, section.name);
        });
        if (!seen) names.push_back(section.name);
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With three names, i = 1 adds ", " and i = 2 (the last) adds " and ", giving "a, B and
        // c"; two names give "a and B"; one name gets no separator.
        if (i != 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

std::optional<UsageError> SelectEngineProfile(CrawlCommand& command,
                                              const std::filesystem::path& programFolder) {
    // Other tabs return before any profile text is read.
    if (command.tab != SearchTab::Keywords) return std::nullopt;
    EngineProfiles profiles;
    if (command.profilesFile.empty()) {
        profiles = LoadEngineProfiles(programFolder);
    } else {
        LinesFile file = ReadLinesFile(command.profilesFile);
        if (!file.lines) return UsageError{CannotReadMessage(command.profilesFile, file.failure)};
        profiles = ParseEngineProfiles(std::move(*file.lines));
    }
    // An empty --engine falls back to the text of the engine choice currently set.
    const std::string name =
        command.engineName.empty()
            ? std::string(ItemText(SettingKey::EngineChoice,
                                   command.settings.Choice(SettingKey::EngineChoice)))
            : command.engineName;
    if (!HasSection(profiles, name)) {
        // A text without sections gets its own message, since the list of names would be empty.
        if (profiles.sections.empty())
            return UsageError{"unknown engine '" + name + "': the profile text has no sections"};
        return UsageError{"unknown engine '" + name + "': the profile text has " +
                          SectionNames(profiles)};
    }
    command.inputs.selectedProfile = SelectedProfile(profiles, name);
    // The drop-down's choice follows when the engine is one it offers.
    const std::span<const std::string_view> choices = Setting(SettingKey::EngineChoice).items;
    // The loop does not break, so the last matching item wins; when no item matches, the choice
    // stays as it was.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (EqualsIgnoringAsciiCase(choices[i], name))
            command.settings.SetChoice(SettingKey::EngineChoice, static_cast<int>(i));
    }
    return std::nullopt;
}

std::optional<UsageError> CompleteCrawlOptions(CrawlCommand& command, std::istream& input,
                                               std::vector<std::string>& notices) {
    // These checks run before any file is read, so a misused --keep-dropped is reported without
    // opening anything.
    if (command.keepDropped) {
        if (!command.settings.Flag(SettingKey::SkipJunkAddresses) ||
            command.format != OutputFormat::Jsonl) {
            return UsageError{"option --keep-dropped: needs --skip-junk and --format jsonl"};
        }
        if (!command.outputFile.empty())
            return UsageError{"option --keep-dropped: prints to stdout, not with --output"};
    }
    SearchInputs& inputs = command.inputs;
    if (command.tab == SearchTab::List) {
        // The address list is read before the filter files, so a fault in it is the one reported.
        if (auto error = ReadAddressList(command.target, inputs.addressList, notices)) return error;
    }
    FilterLists& filters = inputs.filters;
    if (auto error = LoadList(command.userFilterFile, filters.userNameExclusions)) return error;
    if (auto error = LoadList(command.domainFilterFile, filters.domainExclusions)) return error;
    if (auto error = LoadList(command.domainIncludeFile, filters.domainInclusions)) return error;
    if (auto error = LoadList(command.siteFilterFile, filters.siteExclusions)) return error;
    Settings& settings = command.settings;
    // Both passwords come from the same stream, one line each, site first; when both flags are
    // set, the order of the lines matters.
    if (command.passwordFromStdin)
        settings.SetText(SettingKey::SitePassword, ReadPasswordLine(input));
    if (command.proxyPasswordFromStdin)
        settings.SetText(SettingKey::ProxyPassword, ReadPasswordLine(input));
    return std::nullopt;
}

}  // namespace tolvane::cli
