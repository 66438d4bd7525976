/*
 * Helpers the tab pages build from: each returns a new widget or layout for the caller to place,
 * with widgets parented to the given parent. The field helpers take their captions and units from
 * the settings table through Setting, and make their fields with MakeSettingField. They then set
 * accessible names, descriptions and buddies so a screen reader reads each field with its caption
 * and unit.
 */
#include "ui/pages/PageKit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/QtText.h"
#include "ui/SettingFields.h"

namespace tolvane {

QGroupBox* MakeGroup(const QString& caption, QWidget* parent) {
    auto* group = new QGroupBox(caption, parent);
    // The rule targets only the title subcontrol, so labels and fields inside the box keep their
    // usual colours.
    group->setStyleSheet(QStringLiteral("QGroupBox::title { color: rgb(0, 70, 213); }"));
    return group;
}

QLabel* MakeNote(const QString& text, QWidget* parent, NoteColour colour) {
    auto* note = new QLabel(text, parent);
    // Word wrap lets a note fold to its cell's width instead of widening the layout.
    note->setWordWrap(true);
    if (colour == NoteColour::Navy) {
        QPalette colours = note->palette();
        // Only the text colour of a copy of the palette changes; a Black note keeps its palette
        // untouched.
        colours.setColor(QPalette::WindowText, Qt::darkBlue);
        note->setPalette(colours);
    }
    return note;
}

QPlainTextEdit* MakeMemo(const QString& key, const QString& caption, QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(key);
    memo->setAccessibleName(caption);
    // Long lines scroll sideways instead of wrapping onto the next row.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A list takes the height its page leaves, at least a few lines.
    memo->setMinimumHeight(48);
    // Ignored lets the layout give the list any height, with 48 pixels as the floor; Expanding
    // lets it take spare width.
    memo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    return memo;
}

QPushButton* MakeButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    // Without auto-default, a focused button never becomes a dialog's default, so Enter stays with
    // the field that has focus.
    button->setAutoDefault(false);
    return button;
}

QWidget* AddCaptionedField(QGridLayout& grid, int row, SettingKey key, QWidget* parent) {
    QWidget* field = MakeSettingField(key, parent);
    // Caption in column 0, field in column 1; the field is made first so the caption label can be
    // given it.
    grid.addWidget(MakeCaptionLabel(key, field, parent), row, 0);
    grid.addWidget(field, row, 1);
    return field;
}

QBoxLayout* MakeFlagWithNumber(SettingKey flag, SettingKey number, QWidget* parent) {
    auto* line = new QHBoxLayout;
    line->addWidget(MakeSettingField(flag, parent));
    // The number is read with the flag's caption before it, as a screen reader names it; the unit
    // after it is its description.
    const QString unit = ToQString(Setting(number).unit);
    QWidget* field = MakeSettingField(number, parent, ToQString(Setting(flag).caption));
    field->setAccessibleDescription(unit);
    line->addWidget(field);
    // The unit label's buddy ties the unit text to the same field it describes.
    auto* unitLabel = new QLabel(unit, parent);
    unitLabel->setBuddy(field);
    line->addWidget(unitLabel);
    line->addStretch();
    return line;
}

QBoxLayout* MakeCaptionedNumber(SettingKey number, QWidget* parent) {
    auto* line = new QHBoxLayout;
    // Unlike MakeFlagWithNumber, the field gets its caption label in front and no name argument;
    // the unit still becomes its accessible description.
    QWidget* field = MakeSettingField(number, parent);
    line->addWidget(MakeCaptionLabel(number, field, parent));
    line->addWidget(field);
    const QString unit = ToQString(Setting(number).unit);
    field->setAccessibleDescription(unit);
    auto* unitLabel = new QLabel(unit, parent);
    unitLabel->setBuddy(field);
    line->addWidget(unitLabel);
    // The stretch keeps the caption, field and unit packed to the left.
    line->addStretch();
    return line;
}

}  // namespace tolvane
