#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/StorageError.h"

namespace tolvane {

inline constexpr const char* kRecentAddressesFileName = "recent.dat";
inline constexpr const char* kUserFilterFileName = "userfilter.dat";
inline constexpr const char* kDomainFilterFileName = "domainfilter.dat";
inline constexpr const char* kDomainIncludeFileName = "domainfilter2.dat";
inline constexpr const char* kSiteFilterFileName = "sitefilter.dat";

// "recent.dat" keeps the newest ten.
inline constexpr std::size_t kRecentAddressesKept = 10;

// The texts of the four filter fields, lines separated by CR LF; one entry per line.
struct FilterLists {
    std::string userNameExclusions;  // "userfilter.dat"
    std::string domainExclusions;    // "domainfilter.dat"
    std::string domainInclusions;    // "domainfilter2.dat"
    std::string siteExclusions;      // "sitefilter.dat"
};

// The lists the data folder keeps besides the settings.
struct DataFiles {
    std::vector<std::string> recentAddresses;  // newest first
    FilterLists filters;
};

// Whether the close writes "recent.dat": only while "Show recent addresses in Starting URL
// field" is checked.
enum class RecentAddressesFile { Write, Skip };

// A field's text for the bytes of a filter file: every lone CR and every lone LF becomes CR LF.
std::string FilterFieldText(std::string_view bytes);
// The entries of a filter field's text: its lines (a line break at its end makes no entry).
std::vector<std::string> FilterEntries(std::string_view fieldText);
// A filter field's text for entries: the lines joined by CR LF.
std::string FilterFieldTextOf(const std::vector<std::string>& entries);

// Reads "recent.dat" and the four filter files into the lists; a file that is missing leaves
// its list as it is, and so does one that cannot be read, which also gives an error.
StorageErrors LoadDataFiles(const std::filesystem::path& dataFolder, DataFiles& files);

// Writes "recent.dat" (the first ten addresses without their passwords, see WithoutPassword,
// each line followed by CR LF) when asked, and
// the four filter files (each field's text exactly, line breaks as CR LF), always.
StorageErrors SaveDataFiles(const std::filesystem::path& dataFolder, const DataFiles& files,
                            RecentAddressesFile recent);

// Deletes "recent.dat", if there is one.
std::optional<StorageError> ForgetRecentAddresses(const std::filesystem::path& dataFolder);

}  // namespace tolvane
