#pragma once

#include <string>
#include <vector>

namespace tolvane {

inline constexpr const char* kNoValidLinkMessage = "No valid link found!";

enum class AddressListLoad {
    Loaded,       // `lines` replace the list
    NoValidLink,  // the window shows kNoValidLinkMessage and keeps its list
    Unreadable,   // the list stays as it was, without a message
};

struct LoadedAddressList {
    AddressListLoad outcome = AddressListLoad::Unreadable;
    std::vector<std::string> lines;
};

// Reads a list of addresses from a text file (lines end with CR LF, LF or CR): each line is
// trimmed of bytes up to 32 and kept, in file order, when it begins with "http:" or "https:"
// in any letter case. The file is read as a stream; anything but a regular file is unreadable,
// and a line longer than any address that can be fetched is left out.
LoadedAddressList LoadAddressList(const std::string& path);

struct SavedAddressList {
    bool saved = false;
    std::string failure;  // why, when not saved
};

// Writes the lines unchanged, each ended by CR LF, to a temporary file in the target's folder
// (readable by the owner only) and renames it over the target, so the target is never half
// written. The window asks for the path only when the list holds text.
SavedAddressList SaveAddressList(const std::string& path, const std::vector<std::string>& lines);

}  // namespace tolvane
