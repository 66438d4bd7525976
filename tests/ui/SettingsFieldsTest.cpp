/*
 * Checks the settings fields against kSettingsTable: each row's key names a widget whose kind,
 * caption, hint, default, range, items and echo mode must match the row. ChangeField moves each
 * field away from its default through simulated input and returns the value expected back.
 * ReadField reads a field into the same FieldValue variant, so the two can be compared with ==.
 * The round-trip test changes every field, closes the window so the settings are written, opens a
 * new window on the same folders and store, and expects each value again. The last test starts
 * with no settings file and a stored password.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <variant>

#include "WindowHarness.h"
#include "storage/SettingsStore.h"

namespace tolvane::testing {
namespace {

QString Text(std::string_view text) {
    // Passes the length explicitly, so the table's string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget& FieldOf(const WindowHarness& harness, const SettingDefinition& row) {
    // Find throws if no widget carries the row's key as its objectName, which fails the test.
    return harness.Find<QWidget>(Text(row.key));
}

TEST(SettingFields, EveryFieldIsNamedAfterItsKeyAndShowsItsRowOfTheSettingsTable) {
    WindowHarness harness;
    harness.ShowAllTabs();
    harness.Open();
    for (const SettingDefinition& row : kSettingsTable) {
        SCOPED_TRACE(std::string(row.key));
        QWidget& field = FieldOf(harness, row);
        // Rows without a caption still need some accessible name, which the next check requires.
        if (!row.caption.empty()) {
            EXPECT_EQ(field.accessibleName(), Text(row.caption));
        }
        EXPECT_FALSE(field.accessibleName().isEmpty());
        EXPECT_EQ(field.toolTip(), Text(row.hint));
        switch (row.kind) {
            case SettingKind::Flag: {
                // A dynamic_cast to a reference throws std::bad_cast if the widget is of another
                // class, which fails the test.
                auto& button = dynamic_cast<QAbstractButton&>(field);
                EXPECT_EQ(button.text(), Text(row.caption));
                // For flags, defaultNumber is read as a boolean: any nonzero value means checked.
                EXPECT_EQ(button.isChecked(), row.defaultNumber != 0);
                // A flag is a radio button exactly when its row belongs to a radio group.
                EXPECT_EQ(dynamic_cast<QRadioButton*>(&field) != nullptr,
                          row.radioGroup != RadioGroup::None);
                break;
            }
            case SettingKind::Number: {
                auto& spin = dynamic_cast<QSpinBox&>(field);
                EXPECT_EQ(spin.value(), row.defaultNumber);
                EXPECT_EQ(spin.minimum(), row.range.minimum);
                EXPECT_EQ(spin.maximum(), row.range.maximum);
                break;
            }
            case SettingKind::Text: {
                auto& edit = dynamic_cast<QLineEdit&>(field);
                EXPECT_EQ(edit.text(), Text(row.defaultText));
                // Secret rows must hide their text as a password field.
                EXPECT_EQ(edit.echoMode(), row.secrecy == SettingSecrecy::Secret
                                               ? QLineEdit::Password
                                               : QLineEdit::Normal);
                break;
            }
            case SettingKind::Choice: {
                auto& combo = dynamic_cast<QComboBox&>(field);
                EXPECT_EQ(combo.isEditable(), row.editable);
                // ASSERT ends the whole test here, not just this row, so itemText below is never
                // read past the combo's count.
                ASSERT_EQ(combo.count(), static_cast<int>(row.items.size()));
                for (std::size_t i = 0; i < row.items.size(); ++i)
                    EXPECT_EQ(combo.itemText(static_cast<int>(i)), Text(row.items[i]));
                // For choices, defaultNumber is the index of the default item.
                EXPECT_EQ(combo.currentIndex(), row.defaultNumber);
                break;
            }
        }
    }
}

// A value of one field: checked, a number, a text, or a choice with the text it shows.
using FieldValue = std::variant<bool, int, QString, std::pair<int, QString>>;

FieldValue ReadField(QWidget& field) {
    // Casts are tried in order: button, spin box, line edit; anything else must be a QComboBox, or
    // bad_cast is thrown.
    if (auto* button = dynamic_cast<QAbstractButton*>(&field)) return button->isChecked();
    if (auto* spin = dynamic_cast<QSpinBox*>(&field)) return spin->value();
    if (auto* edit = dynamic_cast<QLineEdit*>(&field)) return edit->text();
    auto& combo = dynamic_cast<QComboBox&>(field);
    return std::pair(combo.currentIndex(), combo.currentText());
}

// Gives the field a value other than its default, as the user would, and returns the value the
// next start must show.
FieldValue ChangeField(const SettingDefinition& row, QWidget& field) {
    switch (row.kind) {
        case SettingKind::Flag: {
            auto& button = dynamic_cast<QAbstractButton&>(field);
            // Of the "On new search" buttons, the middle one is picked.
            const bool checked = row.radioGroup == RadioGroup::None
                                     ? row.defaultNumber == 0
                                     : row.id == SettingKey::OnNewSearchAppend;
            // click() also emits clicked, as a user's click does, and is skipped when the state
            // already matches.
            if (button.isChecked() != checked) button.click();
            return checked;
        }
        case SettingKind::Number: {
            auto& spin = dynamic_cast<QSpinBox&>(field);
            spin.setFocus();
            // Selecting all the text first makes the typed digits replace the whole value; for
            // example, a range starting at 0 gets 1 typed in.
            spin.selectAll();
            const int value = row.range.minimum + 1;
            QTest::keyClicks(&spin, QString::number(value));
            return value;
        }
        case SettingKind::Text: {
            auto& edit = dynamic_cast<QLineEdit&>(field);
            edit.clear();
            // Putting the key in the text makes every value distinct, and the equals sign has to
            // survive the write and the read.
            const QString value = QStringLiteral("value of %1 = with equals").arg(Text(row.key));
            QTest::keyClicks(&edit, value);
            return value;
        }
        case SettingKind::Choice: {
            auto& combo = dynamic_cast<QComboBox&>(field);
            if (combo.count() == 0) {
                // A typed address is no picked item: the next start shows nothing.
                QTest::keyClicks(combo.lineEdit(), QStringLiteral("typed.example"));
                return std::pair(-1, QString());
            }
            // Otherwise the last item is picked; with three items, this gives index 2 and that
            // item's text.
            combo.setCurrentIndex(combo.count() - 1);
            return std::pair(combo.count() - 1, combo.currentText());
        }
    }
    return false;
}

TEST(SettingFields, EveryValueWrittenAtCloseIsShownAgainAtTheNextStart) {
    WindowHarness harness;
    harness.ShowAllTabs();
    harness.Open();
    std::vector<FieldValue> expected;
    for (const SettingDefinition& row : kSettingsTable) {
        SCOPED_TRACE(std::string(row.key));
        QWidget& field = FieldOf(harness, row);
        // expected follows the table's order, so expected[i] pairs with kSettingsTable[i] in both
        // read-back loops.
        expected.push_back(ChangeField(row, field));
    }
    // Reading back before the close shows the changes took.
    for (std::size_t i = 0; i < kSettingsTable.size(); ++i) {
        const SettingDefinition& row = kSettingsTable[i];
        if (row.id == SettingKey::StartingUrl) continue;  // still shows the typed text
        EXPECT_EQ(ReadField(FieldOf(harness, row)), expected[i]) << row.key << " before close";
    }

    // No rows exist, so no save question is asked and the close must succeed and write the
    // settings.
    ASSERT_TRUE(harness.Close());
    EXPECT_TRUE(std::filesystem::exists(harness.folders.dataFolder / kSettingsFileName));
    // The values of Edit15 and Edit17 are checked in the credential store under their keys.
    EXPECT_EQ(harness.credentials.Load("Edit15"), "value of Edit15 = with equals");
    EXPECT_EQ(harness.credentials.Load("Edit17"), "value of Edit17 = with equals");

    // A new window on the same folders and store stands for the next run; here StartingUrl is
    // expected to show nothing.
    harness.window.reset();
    harness.Open();
    for (std::size_t i = 0; i < kSettingsTable.size(); ++i) {
        const SettingDefinition& row = kSettingsTable[i];
        EXPECT_EQ(ReadField(FieldOf(harness, row)), expected[i]) << row.key;
    }
}

TEST(SettingFields, WithoutASettingsFileEveryFieldKeepsItsDefaultAndThePasswordsComeFromTheStore) {
    WindowHarness harness;
    // Saved before Open, so the value is already in the store when the window starts.
    harness.credentials.Save("Edit17", "kept in the store");
    harness.Open();
    EXPECT_EQ(harness.Find<QLineEdit>("Edit17").text(), "kept in the store");
    // Nothing is stored for Edit15, so it shows empty text.
    EXPECT_EQ(harness.Find<QLineEdit>("Edit15").text(), "");
    EXPECT_EQ(harness.window->CurrentSettings().Text(SettingKey::SitePassword),
              "kept in the store");
    // The defaults with only the stored site password set must equal the window's whole settings,
    // so every other value stays at its default.
    Settings defaults;
    defaults.SetText(SettingKey::SitePassword, "kept in the store");
    EXPECT_EQ(harness.window->CurrentSettings(), defaults);
}

}  // namespace
}  // namespace tolvane::testing
