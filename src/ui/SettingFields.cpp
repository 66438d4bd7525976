/*
 * Builds the input widget for one setting from its row in the settings table. The row's kind picks
 * the widget type, and every field then gets the same object name, accessible name and tooltip
 * treatment. The object name set here is the setting's key, which is what SettingsBinder searches
 * for, so a field made another way must carry that name to be bound. A caption is either the
 * button's own text or a separate label made buddy of the field.
 */
#include "ui/SettingFields.h"
#include "ui/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace tolvane {

namespace {

QWidget* MakeFlagField(const SettingDefinition& row, QWidget* parent) {
    QAbstractButton* button = nullptr;
    // A flag that belongs to a radio group becomes a radio button; any other flag becomes a check
    // box. Any non-zero default number starts it checked.
    if (row.radioGroup != RadioGroup::None)
        button = new QRadioButton(ToQString(row.caption), parent);
    else
        button = new QCheckBox(ToQString(row.caption), parent);
    button->setChecked(row.defaultNumber != 0);
    return button;
}

QWidget* MakeNumberField(const SettingDefinition& row, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    // The range is set before the value, so the default is clamped into the row's range rather
    // than into the spin box's initial range of 0 to 99.
    spin->setRange(row.range.minimum, row.range.maximum);
    spin->setValue(row.defaultNumber);
    spin->setSingleStep(1);
    return spin;
}

QWidget* MakeTextField(const SettingDefinition& row, QWidget* parent) {
    auto* edit = new QLineEdit(ToQString(row.defaultText), parent);
    if (row.secrecy == SettingSecrecy::Secret) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    }
    return edit;
}

QWidget* MakeChoiceField(const SettingDefinition& row, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    // Long items do not widen the page; the drop-down shows them whole.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The drop-down is at least 8 characters wide, whatever its items.
    combo->setMinimumContentsLength(8);
    combo->setEditable(row.editable);
    if (row.editable) {
        // NoInsert keeps typed text out of the item list, so the items stay exactly the row's
        // items and a typed value is read back as text, not as a new index.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // An item taken from the list is shown from its start, where a long one says what it is.
        QLineEdit* edit = combo->lineEdit();
        QObject::connect(combo, &QComboBox::currentIndexChanged, edit,
                         [edit] { edit->setCursorPosition(0); });
    }
    for (std::string_view item : row.items)
        combo->addItem(ToQString(item));
    // The default number is an index into the items, so it is set only after the items are added.
    combo->setCurrentIndex(row.defaultNumber);
    return combo;
}

}  // namespace

// The row's kind picks the builder; the naming and tip that follow are the same for every kind.
QWidget* MakeSettingField(SettingKey key, QWidget* parent, const QString& unnamed) {
    const SettingDefinition& row = Setting(key);
    QWidget* field = nullptr;
    switch (row.kind) {
        case SettingKind::Flag:
            field = MakeFlagField(row, parent);
            break;
        case SettingKind::Number:
            field = MakeNumberField(row, parent);
            break;
        case SettingKind::Text:
            field = MakeTextField(row, parent);
            break;
        case SettingKind::Choice:
            field = MakeChoiceField(row, parent);
            break;
    }
    field->setObjectName(ToQString(row.key));
    field->setAccessibleName(row.caption.empty() ? unnamed : ToQString(row.caption));
    // An empty hint sets no tooltip at all, rather than an empty one.
    if (!row.hint.empty()) field->setToolTip(ToQString(row.hint));
    return field;
}

QLabel* MakeCaptionLabel(SettingKey key, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(ToQString(Setting(key).caption), parent);
    // The buddy lets a mnemonic in the caption, if it has one, move focus to the field.
    label->setBuddy(field);
    return label;
}

}  // namespace tolvane
