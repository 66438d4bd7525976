#pragma once

#include <QString>

#include "storage/SettingsTable.h"

class QBoxLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tolvane {

// The parts the tab pages are made of.

// A group box whose caption is blue; the labels inside it stay black.
QGroupBox* MakeGroup(const QString& caption, QWidget* parent);

// An explanatory text; navy for the notes that point the user somewhere.
enum class NoteColour { Black, Navy };
QLabel* MakeNote(const QString& text, QWidget* parent, NoteColour colour = NoteColour::Black);

// A multi-line field with a vertical scroll bar and no word wrap, named after its key
// ("addressList"), with the caption as its accessible name.
QPlainTextEdit* MakeMemo(const QString& key, const QString& caption, QWidget* parent);

QPushButton* MakeButton(const QString& caption, QWidget* parent);

// Adds the caption of a setting and its field as one row of a grid; returns the field.
QWidget* AddCaptionedField(QGridLayout& grid, int row, SettingKey key, QWidget* parent);

// A flag's check box followed by its number field and the number's unit, on one line; the
// number field is named after the flag.
QBoxLayout* MakeFlagWithNumber(SettingKey flag, SettingKey number, QWidget* parent);
// A number field between its caption and its unit, on one line.
QBoxLayout* MakeCaptionedNumber(SettingKey number, QWidget* parent);

}  // namespace tolvane
