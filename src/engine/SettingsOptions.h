#pragma once

#include <string>
#include <vector>

#include "engine/SearchOptions.h"
#include "storage/DataFiles.h"
#include "storage/Settings.h"

namespace tolvane {

// What a search takes besides the settings: the page it starts from, the lists the user edits
// and the engine profile picked.
struct SearchInputs {
    SearchTab activeTab = SearchTab::Site;
    std::vector<std::string> addressList;
    std::vector<std::string> fileList;
    std::vector<std::string> selectedProfile;
    FilterLists filters;
    // The items of "Starting URL:".
    std::vector<std::string> recentAddresses;
};

// The options of a search: the settings, and the inputs taken over (the lists are moved).
SearchOptions SearchOptionsOf(const Settings& settings, SearchInputs inputs);

// Sets every option that is a setting to the setting's value. "Starting URL:" and "Identify
// as:" take the text of the picked item (a recent address, a browser), else the typed text.
// The lists and the active tab are left as they are.
void ApplySettings(const Settings& settings, const std::vector<std::string>& recentAddresses,
                   SearchOptions& options);

// The filter fields' texts for the options' lists, and the lists for the texts.
FilterLists FilterListsOf(const SearchOptions& options);
void ApplyFilterLists(const FilterLists& lists, SearchOptions& options);

}  // namespace tolvane
