/*
 * Loads web addresses by streaming the file line by line and keeping the trimmed lines that have a
 * web scheme. Saves a list as CR LF lines through an atomic write.
 */
#include "sources/AddressList.h"

#include <string_view>

#include "analysis/Ascii.h"
#include "analysis/TextHelpers.h"
#include "analysis/links/RequestAddress.h"
#include "storage/TextLines.h"
#include "storage/WholeFile.h"

namespace tolvane {

namespace {

bool BeginsWithWebScheme(std::string_view line) {
    // Compares only the leading bytes, ignoring ASCII case, so "HTTPS:" counts and "httpx:" does
    // not.
    const auto begins = [line](std::string_view scheme) {
        return line.size() >= scheme.size() &&
               EqualsIgnoringAsciiCase(line.substr(0, scheme.size()), scheme);
    };
    return begins("http:") || begins("https:");
}

}  // namespace

LoadedAddressList LoadAddressList(const std::string& path) {
    LoadedAddressList loaded;
    const FileReadOutcome read =
        ForEachFileLine(path, kLongestRequestAddress, [&loaded](const StreamedLine& line) {
            // The length is checked before trimming, so a line over the limit is left out even
            // when trimming would shorten it.
            if (line.length > kLongestRequestAddress) return;
            const std::string_view trimmed = TrimControlAndSpace(line.text);
            if (BeginsWithWebScheme(trimmed)) loaded.lines.emplace_back(trimmed);
        });
    // A read failure drops any lines already gathered, so a partly read file never replaces the
    // list.
    if (!read.read) return {AddressListLoad::Unreadable, {}};
    loaded.outcome = loaded.lines.empty() ? AddressListLoad::NoValidLink : AddressListLoad::Loaded;
    return loaded;
}

SavedAddressList SaveAddressList(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    if (std::optional<StorageError> error = WriteFileAtomically(path, text)) {
        return {false, error->Message()};
    }
    return {true, {}};
}

}  // namespace tolvane
