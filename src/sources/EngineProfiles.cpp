/*
 * Turns the search-engine profile text, built in or read from the program folder, into named
 * sections of trimmed lines, and looks values up in them. SelectedProfile copies out one section,
 * and ProfileValue searches that copy by key.
 */
#include "sources/EngineProfiles.h"

#include "analysis/Ascii.h"
#include "analysis/TextHelpers.h"
#include "data/BuiltinTables.h"
#include "storage/TextLines.h"

namespace tolvane {

namespace {

bool IsSectionHeader(std::string_view line) {
    // "[]" also counts as a header and opens a section with an empty name.
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

}  // namespace

EngineProfiles ParseEngineProfiles(std::vector<std::string> text) {
    EngineProfiles profiles;
    profiles.text = std::move(text);
    std::vector<EngineProfile>& sections = profiles.sections;
    for (const std::string& rawLine : profiles.text) {
        const std::string_view line = TrimControlAndSpace(rawLine);
        if (line.empty() || line.front() == ';') continue;
        if (IsSectionHeader(line)) {
            sections.push_back(
                {std::string(TrimControlAndSpace(line.substr(1, line.size() - 2))), {}});
            continue;
        }
        // Lines before the first section (the built-in text opens with one) belong to none.
        if (sections.empty()) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            sections.back().lines.emplace_back(line);
            continue;
        }
        // "key = a=b" is stored as "key=a=b", because only the first '=' splits the line.
        std::string stored(TrimControlAndSpace(line.substr(0, equals)));
        stored += '=';
        stored += TrimControlAndSpace(line.substr(equals + 1));
        sections.back().lines.push_back(std::move(stored));
    }
    return profiles;
}

EngineProfiles BuiltinEngineProfiles() {
    return ParseEngineProfiles(SplitLines(data::EngineProfileText));
}

EngineProfiles LoadEngineProfiles(const std::filesystem::path& programFolder) {
    LinesFile file = ReadLinesFile((programFolder / "searchengines.txt").string());
    // Without lines, the built-in text is used in full.
    if (!file.lines) return BuiltinEngineProfiles();
    return ParseEngineProfiles(std::move(*file.lines));
}

std::vector<std::string> SelectedProfile(const EngineProfiles& profiles,
                                         std::string_view engineName) {
    // Searching from the back makes the last section of a given name win.
    for (auto section = profiles.sections.rbegin(); section != profiles.sections.rend();
         ++section) {
        if (EqualsIgnoringAsciiCase(section->name, engineName)) return section->lines;
    }
    return {};
}

std::string ProfileValue(const std::vector<std::string>& selectedProfile, std::string_view key) {
    for (const std::string& line : selectedProfile) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Stored keys were trimmed when parsed, but the key passed in is compared as given, so "
        // url" never matches.
        if (EqualsIgnoringAsciiCase(std::string_view(line).substr(0, equals), key))
            return line.substr(equals + 1);
    }
    return {};
}

std::filesystem::path EngineLogoPath(const std::filesystem::path& programFolder,
                                     std::string_view engineName) {
    // The path is built without checking that the file exists.
    return programFolder / "logos" / (std::string(engineName) + ".bmp");
}

}  // namespace tolvane
