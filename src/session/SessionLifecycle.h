#pragma once

#include <filesystem>

#include "storage/CredentialStore.h"
#include "storage/DataFiles.h"
#include "storage/DataFolders.h"
#include "storage/Settings.h"
#include "storage/StorageError.h"

namespace tolvane {

inline constexpr const char* kAnimationFileName = "search.avi";
// A marker in the program folder: while it exists, the two internal pages are shown.
inline constexpr const char* kShowAllTabsFileName = "showalltabs.txt";

// The steps of start-up and close that only the main window can take.
class SessionWindow {
  public:
    virtual ~SessionWindow() = default;
    // The clip of the busy animation; an empty path when the program folder has none.
    virtual void SetAnimationClip(const std::filesystem::path& clip) = 0;
    // What the window builds for itself: icon, engine profile text, minimum size, the fetch
    // clients and the built-in lists.
    virtual void BuildWindowParts(const DataFolders& folders) = 0;
    // The recent addresses and the filter fields as they stand (at start-up, the defaults).
    virtual DataFiles CurrentDataFiles() const = 0;
    virtual void ShowDataFiles(const DataFiles& files) = 0;
    virtual void SetInternalPagesVisible(bool visible) = 0;
    // Every setting to its field, in the table's order.
    virtual void ShowSettings(const Settings& settings) = 0;
    // The settings as the fields hold them.
    virtual Settings CurrentSettings() const = 0;
};

// Start-up, in this order: the data and auto-save folders are created where missing; the busy
// animation's clip; the window's own parts; "recent.dat" and the four filter files (each file
// that exists replaces its list); the internal pages, shown only when "showalltabs.txt" exists;
// last the settings and the two passwords. When the settings leave "Show recent addresses in
// Starting URL field" unchecked, "recent.dat" is deleted, while the drop-down keeps its items.
// What could not be read or made is returned; the window opens all the same.
StorageErrors OpenSession(const DataFolders& folders, SessionWindow& window,
                          CredentialStore& store);

// Close, in this order: "recent.dat" (only while "Show recent addresses in Starting URL field"
// is checked), the four filter files (always, changed or not), the settings and the two
// passwords. What could not be written is returned; the window closes all the same.
StorageErrors CloseSession(const DataFolders& folders, const SessionWindow& window,
                           CredentialStore& store);

}  // namespace tolvane
