#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "storage/Settings.h"

namespace tolvane {

// The settings as a file keeps them. The user information of the proxy address ("Proxy:",
// "socks5h://USER:PASSWORD@HOST") moves into the proxy user name and password, replacing what
// they held, as libcurl too lets an address's user information win over them; so the password
// lives where the proxy password lives, in the credential store, never in a file.
Settings SettingsAsStored(Settings settings);

// The settings text of SettingsAsStored: one line "key=value" per setting that is not a
// secret, each followed by CR LF, in ascending order of the keys compared without regard to letter
// case (a key that begins another comes first: LinkLengthLimitOn, ListUseUrlFilter, ...,
// ExcludeUserNames). Only the settings of the file are written.
std::string FormatSettingsText(const Settings& settings, SettingFile file = SettingFile::Classic);

struct SettingsTextLoad {
    Settings settings;
    // The setting whose value stopped the load, and that value: it and every setting after it
    // in the table's order kept their defaults.
    std::optional<SettingKey> stoppedAt;
    std::string stoppedValue;
};

// Reads a settings text into the defaults, setting by setting in the table's order. A key
// matches the first line whose part before its first "=" equals it without regard to case;
// the value is everything after that "="; a missing line gives the empty value. Flags take a
// decimal number (not zero: checked) or "True" / "False" in any case; numbers take a decimal
// number, clamped into the range; choices take a decimal number, an index outside the items
// selecting nothing; texts take anything. Any other value stops the load. Lines of unknown
// keys and of secrets are ignored. The items of "Starting URL:" are the recent addresses, of
// which there are recentAddressCount.
// Only the settings of the file are read, into `into` (the defaults unless given).
SettingsTextLoad ReadSettingsText(std::string_view text, std::size_t recentAddressCount,
                                  SettingFile file = SettingFile::Classic,
                                  const Settings& into = Settings());

// The bytes of "optset.dat" for a settings text: every byte shifted by kSettingsFileShift
// (mod 256), then one CR LF.
inline constexpr unsigned char kSettingsFileShift = 0x5A;
std::string EncodeSettingsFile(std::string_view text);
// The settings text of the bytes of "optset.dat": the final CR LF left out, every other byte
// shifted back.
std::string DecodeSettingsFile(std::string_view bytes);

}  // namespace tolvane
