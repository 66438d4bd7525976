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

int ChoiceOf(const QComboBox& combo) {
    const int index = combo.currentIndex();
    // A typed text that is not the picked item's is no item.
    if (combo.isEditable() && index >= 0 && combo.currentText() != combo.itemText(index)) return -1;
    return index;
}

void SetFlagField(QAbstractButton& button, bool checked) {
    // A checked radio button of a group cannot be unchecked while its group is exclusive.
    const bool exclusive = button.autoExclusive();
    button.setAutoExclusive(false);
    button.setChecked(checked);
    button.setAutoExclusive(exclusive);
}

}  // namespace

SettingsBinder::SettingsBinder(const std::vector<const QWidget*>& roots) {
    for (const SettingDefinition& row : kSettingsTable) {
        for (const QWidget* root : roots) {
            if (auto* field = root->findChild<QWidget*>(ToQString(row.key))) {
                fields_[static_cast<std::size_t>(row.id)] = field;
                break;
            }
        }
    }
}

Settings SettingsBinder::Read() const {
    Settings settings;
    for (const SettingDefinition& row : kSettingsTable) {
        QWidget* field = Field(row.id);
        if (field == nullptr) continue;
        switch (row.kind) {
            case SettingKind::Flag:
                settings.SetFlag(row.id, static_cast<QAbstractButton*>(field)->isChecked());
                break;
            case SettingKind::Number:
                settings.SetNumber(
                    row.id, NumberFromFieldText(
                                row.id, static_cast<QSpinBox*>(field)->cleanText().toStdString()));
                break;
            case SettingKind::Text:
                settings.SetText(row.id, static_cast<QLineEdit*>(field)->text().toStdString());
                break;
            case SettingKind::Choice:
                settings.SetChoice(row.id, ChoiceOf(*static_cast<QComboBox*>(field)));
                break;
        }
    }
    // Reading a radio button after its group's checked one would uncheck that one again.
    for (const SettingDefinition& row : kSettingsTable) {
        if (row.radioGroup == RadioGroup::None || Field(row.id) == nullptr) continue;
        if (static_cast<QAbstractButton*>(Field(row.id))->isChecked())
            settings.SetFlag(row.id, true);
    }
    return settings;
}

void SettingsBinder::Write(const Settings& settings) const {
    for (const SettingDefinition& row : kSettingsTable) {
        QWidget* field = Field(row.id);
        if (field == nullptr) continue;
        switch (row.kind) {
            case SettingKind::Flag:
                SetFlagField(*static_cast<QAbstractButton*>(field), settings.Flag(row.id));
                break;
            case SettingKind::Number:
                static_cast<QSpinBox*>(field)->setValue(settings.Number(row.id));
                break;
            case SettingKind::Text:
                static_cast<QLineEdit*>(field)->setText(
                    QString::fromStdString(settings.Text(row.id)));
                break;
            case SettingKind::Choice: {
                auto* combo = static_cast<QComboBox*>(field);
                const int item = settings.Choice(row.id);
                combo->setCurrentIndex(item >= 0 && item < combo->count() ? item : -1);
                break;
            }
        }
    }
}

void SettingsBinder::ConnectChanges(QObject* context, const std::function<void()>& onChange) const {
    for (const SettingDefinition& row : kSettingsTable) {
        QWidget* field = Field(row.id);
        if (field == nullptr) continue;
        switch (row.kind) {
            case SettingKind::Flag:
                QObject::connect(static_cast<QAbstractButton*>(field), &QAbstractButton::toggled,
                                 context, onChange);
                break;
            case SettingKind::Number:
                QObject::connect(static_cast<QSpinBox*>(field), &QSpinBox::textChanged, context,
                                 onChange);
                break;
            case SettingKind::Text:
                QObject::connect(static_cast<QLineEdit*>(field), &QLineEdit::textChanged, context,
                                 onChange);
                break;
            case SettingKind::Choice: {
                auto* combo = static_cast<QComboBox*>(field);
                QObject::connect(combo, &QComboBox::currentIndexChanged, context, onChange);
                QObject::connect(combo, &QComboBox::editTextChanged, context, onChange);
                break;
            }
        }
    }
}

}  // namespace tolvane
