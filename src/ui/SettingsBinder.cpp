/*
 * Moves values between a Settings model and the widgets named after the settings' keys. The
 * constructor fills a table indexed by setting id with the first matching descendant among the
 * roots. Every later call looks the field up in that table and skips a setting that has none.
 * ReadField and WriteField cast each field to the widget type that MakeSettingField builds for the
 * row's kind, so a field must be of that type. KeepCurrent wires each field's change signals to
 * ReadField, so the model follows edits as they happen.
 */
#include "ui/SettingsBinder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

#include "ui/QtText.h"
#include "ui/SettingFields.h"

namespace tolvane {

namespace {

// Gives the picked item's index, or -1 when nothing is picked or when the text typed into an
// editable drop-down differs from that item. Example: with items "A" and "B", index 1 and text
// "Bx" give -1; text "B" gives 1.
int ChoiceOf(const QComboBox& combo) {
    const int index = combo.currentIndex();
    // A typed text that is not the picked item's is no item.
    if (combo.isEditable() && index >= 0 && combo.currentText() != combo.itemText(index)) return -1;
    return index;
}

void SetFlagField(QAbstractButton& button, bool checked) {
    // A checked radio button of a group cannot be unchecked while its group is exclusive.
    const bool exclusive = button.autoExclusive();
    // Exclusivity is off only for this one call and then restored, so the group still acts as a
    // group for the user.
    button.setAutoExclusive(false);
    button.setChecked(checked);
    button.setAutoExclusive(exclusive);
}

}  // namespace

SettingsBinder::SettingsBinder(const std::vector<const QWidget*>& roots) {
    for (const SettingDefinition& row : kSettingsTable) {
        for (const QWidget* root : roots) {
            if (auto* field = root->findChild<QWidget*>(ToQString(row.key))) {
                // The first root that holds the key wins; later roots are not searched for it.
                fields_[static_cast<std::size_t>(row.id)] = field;
                break;
            }
        }
    }
}

void SettingsBinder::ReadField(SettingKey key, Settings& settings) const {
    QWidget* field = Field(key);
    if (field == nullptr) return;
    switch (Setting(key).kind) {
        case SettingKind::Flag:
            settings.SetFlag(key, static_cast<QAbstractButton*>(field)->isChecked());
            break;
        case SettingKind::Number:
            settings.SetNumber(
                key,
                NumberFromFieldText(key, FromQString(static_cast<QSpinBox*>(field)->cleanText())));
            break;
        case SettingKind::Text:
            settings.SetText(key, FromQString(static_cast<QLineEdit*>(field)->text()));
            break;
        case SettingKind::Choice: {
            const auto& combo = *static_cast<QComboBox*>(field);
            const int choice = ChoiceOf(combo);
            settings.SetChoice(key, choice);
            if (Setting(key).editable)
                settings.SetTypedText(key, choice < 0 ? FromQString(combo.currentText()) : "");
            break;
        }
    }
}

// Starts from a default Settings, so a setting without a field keeps whatever a default Settings
// holds.
Settings SettingsBinder::Read() const {
    Settings settings;
    for (const SettingDefinition& row : kSettingsTable)
        ReadField(row.id, settings);
    // Reading a radio button after its group's checked one would uncheck that one again.
    for (const SettingDefinition& row : kSettingsTable) {
        // This second pass runs after every field has been read and sets again only the flags of
        // checked radio buttons.
        if (row.radioGroup == RadioGroup::None || Field(row.id) == nullptr) continue;
        if (static_cast<QAbstractButton*>(Field(row.id))->isChecked())
            settings.SetFlag(row.id, true);
    }
    return settings;
}

void SettingsBinder::WriteField(SettingKey key, const Settings& settings) const {
    QWidget* field = Field(key);
    if (field == nullptr) return;
    switch (Setting(key).kind) {
        case SettingKind::Flag:
            SetFlagField(*static_cast<QAbstractButton*>(field), settings.Flag(key));
            break;
        case SettingKind::Number:
            static_cast<QSpinBox*>(field)->setValue(settings.Number(key));
            break;
        case SettingKind::Text:
            static_cast<QLineEdit*>(field)->setText(ToQString(settings.Text(key)));
            break;
        case SettingKind::Choice: {
            auto* combo = static_cast<QComboBox*>(field);
            const int item = settings.Choice(key);
            // Example: with 3 items, a stored choice of 3 or of -1 selects nothing (index -1).
            const bool isItem = item >= 0 && item < combo->count();
            combo->setCurrentIndex(isItem ? item : -1);
            // Only an editable drop-down with no item selected gets the typed text. It is set
            // after setCurrentIndex, so the change of selection does not overwrite it.
            if (!isItem && Setting(key).editable && !settings.TypedText(key).empty())
                combo->setEditText(ToQString(settings.TypedText(key)));
            break;
        }
    }
}

void SettingsBinder::Write(const Settings& settings) const {
    for (const SettingDefinition& row : kSettingsTable)
        WriteField(row.id, settings);
}

void SettingsBinder::KeepCurrent(Settings& model, QObject* context,
                                 const std::function<void(SettingKey)>& onChange) const {
    for (const SettingDefinition& row : kSettingsTable) {
        QWidget* field = Field(row.id);
        if (field == nullptr) continue;
        const SettingKey key = row.id;
        // The lambda holds the binder's this pointer and a reference to the model, so both must
        // stay alive as long as the connection, which lasts until the field or context is
        // destroyed.
        auto update = [this, &model, key, onChange] {
            ReadField(key, model);
            if (onChange) onChange(key);
        };
        switch (row.kind) {
            case SettingKind::Flag:
                // A radio button that its group unchecks also emits toggled, so that button is
                // read again too.
                QObject::connect(static_cast<QAbstractButton*>(field), &QAbstractButton::toggled,
                                 context, update);
                break;
            case SettingKind::Number:
                // textChanged, not valueChanged, so every edit of the text is read through
                // ReadField's parse of that text.
                QObject::connect(static_cast<QSpinBox*>(field), &QSpinBox::textChanged, context,
                                 update);
                break;
            case SettingKind::Text:
                QObject::connect(static_cast<QLineEdit*>(field), &QLineEdit::textChanged, context,
                                 update);
                break;
            case SettingKind::Choice: {
                auto* combo = static_cast<QComboBox*>(field);
                // An editable drop-down needs both signals: picking an item changes the index,
                // while typing changes only the edit text. One pick may emit both, so update can
                // run twice for one change.
                QObject::connect(combo, &QComboBox::currentIndexChanged, context, update);
                QObject::connect(combo, &QComboBox::editTextChanged, context, update);
                break;
            }
        }
    }
}

}  // namespace tolvane
