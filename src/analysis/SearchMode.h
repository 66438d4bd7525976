#pragma once

namespace tolvane {

// The four ways to search, in the order of the window's search tabs.
enum class SearchMode { SiteSearch = 0, KeywordSearch = 1, ListSearch = 2, FileSearch = 3 };

}  // namespace tolvane
