#include "storage/SettingsTable.h"

#include "analysis/lists/SortedStringList.h"

namespace tolvane {

namespace {

// The enum and the table must stay in step: Setting(key) indexes the table by the enum.
constexpr bool RowsFollowTheKeys() {
    for (std::size_t i = 0; i < kSettingsTable.size(); ++i) {
        if (static_cast<std::size_t>(kSettingsTable[i].id) != i) return false;
    }
    return true;
}
static_assert(RowsFollowTheKeys());
static_assert(kSettingsTable.back().id == SettingKey::FindInternationalAddresses);

}  // namespace

std::optional<SettingKey> FindSetting(std::string_view key) {
    for (const SettingDefinition& row : kSettingsTable) {
        if (CompareFolded(row.key, key) == 0) return row.id;
    }
    return std::nullopt;
}

}  // namespace tolvane
