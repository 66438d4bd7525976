#include "storage/SettingsText.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "analysis/links/UserInformation.h"
#include "analysis/lists/SortedStringList.h"
#include "storage/DecimalText.h"
#include "storage/TextLines.h"

namespace tolvane {

Settings SettingsAsStored(Settings settings) {
    const std::string& proxy = settings.Text(SettingKey::ProxyHost);
    if (std::optional<UserInformation> information = UserInformationOf(proxy)) {
        settings.SetText(SettingKey::ProxyHost, WithoutUserInformation(proxy));
        settings.SetText(SettingKey::ProxyUsername, information->user);
        settings.SetText(SettingKey::ProxyPassword, information->password);
    }
    return settings;
}

std::string FormatSettingsText(const Settings& given, SettingFile file) {
    const Settings settings = SettingsAsStored(given);
    std::vector<const SettingDefinition*> rows;
    for (const SettingDefinition& row : kSettingsTable) {
        if (row.secrecy == SettingSecrecy::Plain && row.file == file) rows.push_back(&row);
    }
    // By key alone: "CheckBox1=" would sort after "CheckBox10=", since "=" follows the digits.
    std::sort(rows.begin(), rows.end(), [](const SettingDefinition* a, const SettingDefinition* b) {
        return CompareFolded(a->key, b->key) < 0;
    });
    std::string text;
    for (const SettingDefinition* row : rows) {
        text.append(row->key);
        text += '=';
        text += settings.ValueText(row->id);
        text += "\r\n";
    }
    return text;
}

namespace {

std::optional<bool> ParseFlag(std::string_view value) {
    if (auto number = ParseDecimal(value)) return *number != 0;
    if (CompareFolded(value, "True") == 0) return true;
    if (CompareFolded(value, "False") == 0) return false;
    return std::nullopt;
}

// Applies one value; false when it stops the load.
bool ApplyValue(const SettingDefinition& row, std::string_view value,
                std::size_t recentAddressCount, Settings& settings) {
    switch (row.kind) {
        case SettingKind::Flag: {
            const std::optional<bool> checked = ParseFlag(value);
            if (!checked) return false;
            settings.SetFlag(row.id, *checked);
            return true;
        }
        case SettingKind::Number: {
            const std::optional<std::int64_t> number = ParseDecimal(value);
            if (!number) return false;
            settings.SetNumber(row.id, static_cast<int>(std::clamp<std::int64_t>(
                                           *number, row.range.minimum, row.range.maximum)));
            return true;
        }
        case SettingKind::Choice: {
            const std::optional<std::int64_t> item = ParseDecimal(value);
            if (!item) return false;
            const std::size_t count = row.itemSource == ChoiceItems::RecentAddresses
                                          ? recentAddressCount
                                          : row.items.size();
            const bool inItems = *item >= 0 && static_cast<std::uint64_t>(*item) < count;
            settings.SetChoice(row.id, inItems ? static_cast<int>(*item) : -1);
            return true;
        }
        case SettingKind::Text:
            settings.SetText(row.id, value);
            return true;
    }
    return false;
}

}  // namespace

SettingsTextLoad ReadSettingsText(std::string_view text, std::size_t recentAddressCount,
                                  SettingFile file, const Settings& into) {
    // The value of the first line of each key; lines without "=" have no key.
    std::array<std::optional<std::string_view>, kSettingCount> values;
    std::vector<std::string> lines = SplitLines(text);
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::optional<SettingKey> key = FindSetting(std::string_view(line).substr(0, equals));
        if (!key) continue;
        auto& value = values[static_cast<std::size_t>(*key)];
        if (!value) value = std::string_view(line).substr(equals + 1);
    }
    SettingsTextLoad load{into, std::nullopt, {}};
    for (const SettingDefinition& row : kSettingsTable) {
        if (row.secrecy == SettingSecrecy::Secret || row.file != file) continue;
        const std::optional<std::string_view> given = values[static_cast<std::size_t>(row.id)];
        // A file of added settings written before a setting was added lacks it: it keeps its
        // default, and the settings after it are still read.
        if (!given && file == SettingFile::Added) continue;
        const std::string_view value = given.value_or("");
        // A value that does not convert leaves its setting and the ones after it as they are:
        // the defaults (a checked radio button before it may have unchecked one after it, as
        // checking it in the window would).
        if (!ApplyValue(row, value, recentAddressCount, load.settings)) {
            load.stoppedAt = row.id;
            load.stoppedValue = std::string(value);
            return load;
        }
    }
    return load;
}

std::string EncodeSettingsFile(std::string_view text) {
    std::string bytes(text);
    for (char& byte : bytes)
        byte = static_cast<char>(static_cast<unsigned char>(byte) + kSettingsFileShift);
    bytes += "\r\n";
    return bytes;
}

std::string DecodeSettingsFile(std::string_view bytes) {
    if (bytes.ends_with("\r\n")) bytes.remove_suffix(2);
    std::string text(bytes);
    for (char& byte : text)
        byte = static_cast<char>(static_cast<unsigned char>(byte) - kSettingsFileShift);
    return text;
}

}  // namespace tolvane
