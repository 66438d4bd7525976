#pragma once

#include <ostream>

#include "storage/DataFolders.h"
#include "storage/StorageError.h"

namespace tolvane {

class MainWindow;

// "tolvane --check-installation": after the window's start-up, reports what it found in its
// program folder (the engines it offers and the help topics) and what it could not read.
// Returns the program's exit code: 0 when the folder holds everything the window shows.
int CheckInstallation(const MainWindow& window, const DataFolders& folders,
                      const StorageErrors& startupErrors, std::ostream& out);

// The check shows no window, so it also runs where there is no display, as on a build machine:
// when the command line asks for it and neither a display nor a Qt platform is named, Qt is
// told to draw offscreen. Called before the application object is made.
void DrawOffscreenForCheckWithoutDisplay(int argc, char** argv);

}  // namespace tolvane
