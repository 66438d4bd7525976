#pragma once

#include <QString>

#include "storage/SettingsTable.h"

class QLabel;
class QWidget;

namespace tolvane {

// The field of a setting, made from its row of the settings table: a check box or radio button
// for a flag, a number field for a number, a one-line field for a text (masked for a secret), a
// drop-down for a choice. Its object name is the key; its accessible name the caption, or
// `unnamed` for a row without one; its value, range, items and tip come from the row.
QWidget* MakeSettingField(SettingKey key, QWidget* parent, const QString& unnamed = {});

// The label that names a field: the setting's caption, with the field as its buddy.
QLabel* MakeCaptionLabel(SettingKey key, QWidget* field, QWidget* parent);

}  // namespace tolvane
