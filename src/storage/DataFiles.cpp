/*
 * Reads and writes the plain-text lists of the data folder: "recent.dat" and the four filter
 * files. Load and save walk the same table, which pairs each filter file's name with a member
 * pointer into FilterLists, so a filter added to that table is read and written alike. Filter
 * texts pass through FilterFieldText both ways, so field and file agree on CR LF breaks. A file
 * that fails adds its error, and the other files are still handled.
 */
#include "storage/DataFiles.h"

#include <algorithm>
#include <system_error>

#include "analysis/links/UserInformation.h"
#include "storage/TextLines.h"
#include "storage/WholeFile.h"

namespace tolvane {

// Each break becomes one CR LF: "a\r\nb" stays as it is, while "a\nb\r" becomes "a\r\nb\r\n".
std::string FilterFieldText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            text += "\r\n";
            // The LF of a CR LF pair is consumed here, so that it does not become a second break.
            ++i;
        } else if (c == '\r' || c == '\n') {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    return text;
}

std::vector<std::string> FilterEntries(std::string_view fieldText) {
    return SplitLines(fieldText);
}

std::string FilterFieldTextOf(const std::vector<std::string>& entries) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // No break follows the last entry, so {"a", "b"} gives "a\r\nb" and no entries give an
        // empty text.
        if (i != 0) text += "\r\n";
        text += entries[i];
    }
    return text;
}

namespace {

// A filter file's name and the member of FilterLists that holds its text.
struct FilterFile {
    const char* name;
    std::string FilterLists::*text;
};

constexpr FilterFile kFilterFiles[] = {
    {kUserFilterFileName, &FilterLists::userNameExclusions},
    {kDomainFilterFileName, &FilterLists::domainExclusions},
    {kDomainIncludeFileName, &FilterLists::domainInclusions},
    {kSiteFilterFileName, &FilterLists::siteExclusions},
};

// The addresses of "recent.dat": its lines split at any line break, up to a NUL byte.
std::vector<std::string> RecentAddressesOf(std::string_view bytes) {
    // find gives npos when there is no NUL, and substr then keeps every byte.
    return SplitLines(bytes.substr(0, bytes.find('\0')));
}

}  // namespace

StorageErrors LoadDataFiles(const std::filesystem::path& dataFolder, DataFiles& files) {
    StorageErrors errors;
    WholeFileRead recent = ReadWholeFile(dataFolder / kRecentAddressesFileName);
    if (recent.error) errors.push_back(std::move(*recent.error));
    // The list is replaced only when bytes came back.
    if (recent.bytes) files.recentAddresses = RecentAddressesOf(*recent.bytes);
    for (const FilterFile& filter : kFilterFiles) {
        WholeFileRead read = ReadWholeFile(dataFolder / filter.name);
        if (read.error) errors.push_back(std::move(*read.error));
        if (read.bytes) files.filters.*filter.text = FilterFieldText(*read.bytes);
    }
    return errors;
}

StorageErrors SaveDataFiles(const std::filesystem::path& dataFolder, const DataFiles& files,
                            RecentAddressesFile recent) {
    StorageErrors errors;
    if (recent == RecentAddressesFile::Write) {
        std::string text;
        // At most the first ten are written, and the list is kept newest first.
        const std::size_t kept = std::min(files.recentAddresses.size(), kRecentAddressesKept);
        // A password typed into "Starting URL:" is no part of the list the window keeps.
        for (std::size_t i = 0; i < kept; ++i)
            text += WithoutPassword(files.recentAddresses[i]) + "\r\n";
        // Every line ends in CR LF, the last one too; an empty list writes an empty file.
        if (auto error = WriteFileAtomically(dataFolder / kRecentAddressesFileName, text))
            errors.push_back(std::move(*error));
    }
    for (const FilterFile& filter : kFilterFiles) {
        // A field that came from the window may hold LF line breaks.
        const std::string text = FilterFieldText(files.filters.*filter.text);
        if (auto error = WriteFileAtomically(dataFolder / filter.name, text))
            errors.push_back(std::move(*error));
    }
    return errors;
}

std::optional<StorageError> ForgetRecentAddresses(const std::filesystem::path& dataFolder) {
    const std::filesystem::path path = dataFolder / kRecentAddressesFileName;
    std::error_code failure;
    // remove reports no error when nothing exists, so a missing file gives no error here.
    std::filesystem::remove(path, failure);
    if (failure) return StorageError{path.string(), failure.message()};
    return std::nullopt;
}

}  // namespace tolvane
