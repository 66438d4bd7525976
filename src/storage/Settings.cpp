/*
 * Holds every setting of kSettingsTable in two arrays indexed by the key's number. numbers_ serves
 * flags, numbers and choices, and texts_ serves texts and editable choices' typed text. In debug
 * builds, each accessor asserts that the key is of its kind. The table supplies the defaults and
 * the radio groups.
 */
#include "storage/Settings.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "storage/DecimalText.h"

namespace tolvane {

namespace {

std::size_t IndexOf(SettingKey key) {
    // The arrays have kSettingCount entries, so every key's value must be below that count.
    return static_cast<std::size_t>(key);
}

// Only asserts call this, and they vanish under NDEBUG.
[[maybe_unused]] bool IsKind(SettingKey key, SettingKind kind) {
    return Setting(key).kind == kind;
}

}  // namespace

Settings::Settings() {
    for (const SettingDefinition& row : kSettingsTable) {
        // Every row sets both a number and a text, whatever its kind.
        numbers_[IndexOf(row.id)] = row.defaultNumber;
        texts_[IndexOf(row.id)] = std::string(row.defaultText);
    }
}

bool Settings::Flag(SettingKey key) const {
    assert(IsKind(key, SettingKind::Flag));
    return numbers_[IndexOf(key)] != 0;
}

int Settings::Number(SettingKey key) const {
    assert(IsKind(key, SettingKind::Number));
    return numbers_[IndexOf(key)];
}

int Settings::Choice(SettingKey key) const {
    assert(IsKind(key, SettingKind::Choice));
    return numbers_[IndexOf(key)];
}

const std::string& Settings::Text(SettingKey key) const {
    assert(IsKind(key, SettingKind::Text));
    return texts_[IndexOf(key)];
}

const std::string& Settings::TypedText(SettingKey key) const {
    assert(IsKind(key, SettingKind::Choice) && Setting(key).editable);
    return texts_[IndexOf(key)];
}

void Settings::SetTypedText(SettingKey key, std::string_view text) {
    assert(IsKind(key, SettingKind::Choice) && Setting(key).editable);
    texts_[IndexOf(key)].assign(text);
}

void Settings::SetFlag(SettingKey key, bool checked) {
    assert(IsKind(key, SettingKind::Flag));
    const RadioGroup group = Setting(key).radioGroup;
    // Checking clears every member of the group, the key included, before setting the key, so the
    // key is left the only one checked. Unchecking leaves the others alone.
    if (checked && group != RadioGroup::None) {
        for (const SettingDefinition& row : kSettingsTable) {
            if (row.radioGroup == group) numbers_[IndexOf(row.id)] = 0;
        }
    }
    numbers_[IndexOf(key)] = checked ? 1 : 0;
}

void Settings::SetNumber(SettingKey key, int value) {
    assert(IsKind(key, SettingKind::Number));
    numbers_[IndexOf(key)] = value;
}

void Settings::SetChoice(SettingKey key, int item) {
    assert(IsKind(key, SettingKind::Choice));
    numbers_[IndexOf(key)] = item;
}

void Settings::SetText(SettingKey key, std::string_view text) {
    assert(IsKind(key, SettingKind::Text));
    std::string& value = texts_[IndexOf(key)];
    value.assign(text);
    // "a\r\nb" becomes "a  b", with one space for each byte.
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

std::string Settings::ValueText(SettingKey key) const {
    switch (Setting(key).kind) {
        case SettingKind::Flag:
            // A checked flag is written as "-1".
            return Flag(key) ? "-1" : "0";
        case SettingKind::Text:
            return Text(key);
        case SettingKind::Number:
        case SettingKind::Choice:
            break;
    }
    // A choice with no item is written as "-1".
    return std::to_string(numbers_[IndexOf(key)]);
}

int NumberFromFieldText(SettingKey key, std::string_view fieldText) {
    const std::optional<std::int64_t> value = ParseDecimal(fieldText);
    // Text without a number gives the range's minimum. A number outside int is clamped to int but
    // not to the setting's range, so "99999999999" gives 2147483647.
    if (!value) return RangeOf(key).minimum;
    return static_cast<int>(std::clamp<std::int64_t>(*value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace tolvane
