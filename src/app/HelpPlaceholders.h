#pragma once

#include <optional>
#include <string_view>

#include "storage/SettingsTable.h"

namespace tolvane::cli {

// The fields an option's value name and help may hold, filled in from the settings table:
// "{range}" (a number's range, a depth list's depths), "{items}" (a fixed list's first and last
// items), "{item}" (its default item) and "{default}" of the option's own setting, and
// "{default:KEY}" of the setting whose settings-file key is KEY.
enum class PlaceholderKind { Range, Items, Item, Default };

struct Placeholder {
    PlaceholderKind kind = PlaceholderKind::Default;
    SettingKey setting{};
};

// The setting of a settings-file key, spelled as the table spells it.
constexpr std::optional<SettingKey> SettingOfFileKey(std::string_view key) {
    for (const SettingDefinition& row : kSettingsTable) {
        if (row.key == key) return row.id;
    }
    return std::nullopt;
}

// What "{field}" stands for in the text of an option of the setting `own`; nothing when it names
// no field, or a field that setting (or its lack) cannot fill.
constexpr std::optional<Placeholder> ReadPlaceholder(std::string_view field,
                                                     std::optional<SettingKey> own) {
    constexpr std::string_view kOtherDefault = "default:";
    if (field.starts_with(kOtherDefault)) {
        const std::optional<SettingKey> other =
            SettingOfFileKey(field.substr(kOtherDefault.size()));
        if (!other) return std::nullopt;
        return Placeholder{PlaceholderKind::Default, *other};
    }
    if (!own) return std::nullopt;
    const SettingDefinition& setting = Setting(*own);
    const bool fixedItems = setting.kind == SettingKind::Choice && !setting.items.empty();
    if (field == "default") return Placeholder{PlaceholderKind::Default, *own};
    if (field == "range" && (setting.kind == SettingKind::Number || fixedItems))
        return Placeholder{PlaceholderKind::Range, *own};
    if (field == "items" && fixedItems) return Placeholder{PlaceholderKind::Items, *own};
    if (field == "item" && fixedItems) return Placeholder{PlaceholderKind::Item, *own};
    return std::nullopt;
}

// Whether every "{...}" of the text can be filled in for an option of the setting `own`, with
// no brace left unpaired.
constexpr bool PlaceholdersResolve(std::string_view text, std::optional<SettingKey> own) {
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = text.find_first_of("{}", at);
        if (open == std::string_view::npos) return true;
        if (text[open] == '}') return false;
        const std::size_t close = text.find_first_of("{}", open + 1);
        if (close == std::string_view::npos || text[close] == '{') return false;
        if (!ReadPlaceholder(text.substr(open + 1, close - open - 1), own)) return false;
        at = close + 1;
    }
}

}  // namespace tolvane::cli
