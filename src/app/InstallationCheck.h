#pragma once

#include <ostream>

#include "storage/DataFolders.h"
#include "storage/StorageError.h"

namespace tolvane {

class Tform1;

// "tolvane --check-installation": after the window's start-up, reports what it found in its
// program folder (the engines it offers and the help topics) and what it could not read.
// Returns the program's exit code: 0 when the folder holds everything the window shows.
int CheckInstallation(const Tform1& window, const DataFolders& folders,
                      const StorageErrors& startupErrors, std::ostream& out);

}  // namespace tolvane
