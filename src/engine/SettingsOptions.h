#pragma once

#include <string>
#include <vector>

#include "engine/SearchOptions.h"
#include "storage/DataFiles.h"
#include "storage/Settings.h"

namespace tolvane {

// Sets every option that is a setting to the setting's value. "Starting URL:" takes the text of
// the picked recent address (empty when none is picked) and "Identify as:" the text of its
// item. The lists and the active tab are left as they are.
void ApplySettings(const Settings& settings, const std::vector<std::string>& recentAddresses,
                   SearchOptions& options);

// The filter fields' texts for the options' lists, and the lists for the texts.
FilterLists FilterListsOf(const SearchOptions& options);
void ApplyFilterLists(const FilterLists& lists, SearchOptions& options);

}  // namespace tolvane
