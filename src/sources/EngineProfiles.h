#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// One search engine's section of the profile text: its name and its stored lines, in order,
// each normally a key, "=" and a value.
struct EngineProfile {
    std::string name;
    std::vector<std::string> lines;
};

// The profile text as read (the internal page shows it) and its sections in text order.
struct EngineProfiles {
    std::vector<std::string> text;
    std::vector<EngineProfile> sections;
};

// The engines the keyword tab offers, sorted; the default is Google.
inline constexpr std::array<std::string_view, 6> kEngineChoices{
    "AltaVista", "AskEngine", "AskJeeves", "Euroseek", "Google", "Yahoo"};
inline constexpr int kDefaultEngineChoice = 4;

// Reads the profile text line by line: lines are trimmed of bytes up to 32; empty lines and
// lines starting with ";" are skipped; "[name]" opens a section; other lines before the first
// section are ignored; inside a section "key = value" is stored as "key=value" (split at the
// first "=") and a line without "=" is stored as it is.
EngineProfiles ParseEngineProfiles(std::vector<std::string> text);

// The built-in profile text, parsed.
EngineProfiles BuiltinEngineProfiles();

// "searchengines.txt" of the program folder replaces the built-in text whole; a file that is
// missing or cannot be read leaves the built-in text.
EngineProfiles LoadEngineProfiles(const std::filesystem::path& programFolder);

// The lines of the section of that name (letter case ignored; of two such sections the last),
// or no lines when the text has none.
std::vector<std::string> SelectedProfile(const EngineProfiles& profiles,
                                         std::string_view engineName);

// The value of the first line whose key matches (letter case ignored): everything after its
// first "="; empty text when no line has that key.
std::string ProfileValue(const std::vector<std::string>& selectedProfile, std::string_view key);

// Where the engine's name plate is: the program folder's "logos/" + name + ".bmp".
std::filesystem::path EngineLogoPath(const std::filesystem::path& programFolder,
                                     std::string_view engineName);

}  // namespace tolvane
