#pragma once

#include <array>
#include <string>
#include <string_view>

#include "storage/SettingsTable.h"

namespace tolvane {

// The value of every setting of the table, as the window's fields hold them. A new Settings
// holds the table's defaults. Each accessor serves the kinds named beside it.
class Settings {
  public:
    Settings();

    bool Flag(SettingKey key) const;   // flags
    int Number(SettingKey key) const;  // numbers, as the field holds them (not clamped)
    int Choice(SettingKey key) const;  // choices: the item index, -1 for none
    const std::string& Text(SettingKey key) const;  // texts
    // An editable choice's typed text, which stands when the choice is no item (-1). It is
    // not saved: the settings file keeps the item index alone.
    const std::string& TypedText(SettingKey key) const;

    // Checking a radio button unchecks the others of its group.
    void SetFlag(SettingKey key, bool checked);
    void SetNumber(SettingKey key, int value);
    void SetChoice(SettingKey key, int item);
    // A one-line field holds no line break: each CR or LF becomes a space, so that the
    // settings file keeps one line per setting.
    void SetText(SettingKey key, std::string_view text);
    void SetTypedText(SettingKey key, std::string_view text);

    // The value as the settings text writes it: "-1" or "0" for a flag, the decimal number
    // for a number or choice, the text itself for a text.
    std::string ValueText(SettingKey key) const;

    bool operator==(const Settings&) const = default;

  private:
    std::array<int, kSettingCount> numbers_{};
    std::array<std::string, kSettingCount> texts_;
};

// The number a number field gives for its text: the decimal number it holds, unclamped; its
// range's minimum when it holds no number (empty, a sign alone, letters).
int NumberFromFieldText(SettingKey key, std::string_view fieldText);

}  // namespace tolvane
