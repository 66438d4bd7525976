#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <vector>

#include "storage/Settings.h"

class QWidget;

namespace tolvane {

// Binds the window's fields to a Settings model both ways: every row of the settings table is
// bound to the field whose object name is its key, by the row's kind, so that reading and
// writing the settings needs no code per field.
class SettingsBinder {
  public:
    // Finds each setting's field among the descendants of the roots.
    explicit SettingsBinder(const std::vector<const QWidget*>& roots);

    // The field of the setting; null when no root holds it.
    QWidget* Field(SettingKey key) const { return fields_[static_cast<std::size_t>(key)]; }

    // The settings as the fields hold them.
    Settings Read() const;
    // Every setting to its field, in the table's order; a number is brought into its range, a
    // choice outside its items selects nothing.
    void Write(const Settings& settings) const;
    // One setting to its field.
    void WriteField(SettingKey key, const Settings& settings) const;

    // Keeps the model as the fields hold it: after every change of a field's value, the field
    // is read into the model and onChange hears which setting changed. The model must outlive
    // the context.
    void KeepCurrent(Settings& model, QObject* context,
                     const std::function<void(SettingKey)>& onChange) const;

    // One field into the settings, for a change the field made without a signal.
    void ReadField(SettingKey key, Settings& settings) const;

  private:
    std::array<QWidget*, kSettingCount> fields_{};
};

}  // namespace tolvane
