#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "storage/Settings.h"

class QWidget;

namespace tolvane {

// The window's settings as its fields hold them: every row of the settings table is bound to
// the field whose object name is its key, by the row's kind, so that reading and writing the
// settings needs no code per field.
class SettingsBinder {
  public:
    // Finds each setting's field among the descendants of the roots.
    explicit SettingsBinder(const std::vector<const QWidget*>& roots);

    // The field of the setting; null when no root holds it.
    QWidget* Field(SettingKey key) const { return fields_[static_cast<std::size_t>(key)]; }

    Settings Read() const;
    // Every setting to its field, in the table's order; a number is brought into its range, a
    // choice outside its items selects nothing.
    void Write(const Settings& settings) const;

    // Calls onChange after every change of any field's value.
    void ConnectChanges(QObject* context, const std::function<void()>& onChange) const;

  private:
    std::array<QWidget*, kSettingCount> fields_{};
};

}  // namespace tolvane
