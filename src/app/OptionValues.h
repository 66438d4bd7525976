#pragma once

#include <optional>
#include <string>

#include "app/CliOptions.h"

namespace tolvane::cli {

// What reading an option's value gives: nothing, or the one-line message when it is wrong.
using OptionResult = std::optional<UsageError>;

// "option --NAME takes EXPECTED, not 'VALUE'"
UsageError BadValue(const CliOption& option, const std::string& value, const std::string& expected);

Settings& SettingsOf(OptionTarget& target);
bool IsKeywordSearch(const OptionTarget& target);

// "min..max" of a number setting, "0..max" of a depth list.
std::string RangeText(SettingKey key);
// The default as the help shows it: a text in quotes, a depth as its number or "all".
std::string DefaultDescription(SettingKey key);
// The depth list's item for a depth given as a number, or "all" where the list offers it.
std::optional<int> DepthItem(SettingKey key, const std::string& text);

// The readers of the options that only set their setting, one per kind of setting: a flag's
// switch checks its box, a number is taken within the setting's range, a text as it is.
OptionResult ApplyCheck(const CliOption& option, const std::string& value, OptionTarget& target);
OptionResult ApplyNumber(const CliOption& option, const std::string& value, OptionTarget& target);
OptionResult ApplyText(const CliOption& option, const std::string& value, OptionTarget& target);

// A number whose setting has a check box that the option checks too.
OptionResult ApplyCheckedNumber(const CliOption& option, const std::string& value,
                                OptionTarget& target, SettingKey checkBox);
// A content-filter word list, which turns the filter on.
OptionResult ApplyContentWords(const CliOption& option, const std::string& value,
                               OptionTarget& target);
OptionResult ApplyFormat(const CliOption& option, const std::string& value, OptionTarget& target);
OptionResult ApplyOutput(const CliOption& option, const std::string& value, OptionTarget& target);
// One option for the depth of every search: the site's and the list's lists are alike, the
// keyword page's has no "all pages" item.
OptionResult ApplyDepth(const CliOption& option, const std::string& value, OptionTarget& target);
OptionResult ApplyExternalDepth(const CliOption& option, const std::string& value,
                                OptionTarget& target);
// HOST:PORT or SCHEME://HOST:PORT; the scheme stays on the host, where libcurl reads it.
OptionResult ApplyProxy(const CliOption& option, const std::string& value, OptionTarget& target);
OptionResult ApplyPages(const CliOption& option, const std::string& value, OptionTarget& target);
// Any text, as typed into "Identify as:".
OptionResult ApplyAgent(const CliOption& option, const std::string& value, OptionTarget& target);
OptionResult ApplyEngine(const CliOption& option, const std::string& value, OptionTarget& target);

}  // namespace tolvane::cli
