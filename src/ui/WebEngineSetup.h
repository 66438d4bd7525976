#pragma once

namespace tolvane {

// What Qt WebEngine needs before the application object is made: graphics contexts shared
// between the browser view and the windows; only when the process runs as root (where
// Chromium's sandbox cannot start), the sandbox switched off; and the messages Chromium, Qt
// WebEngine and the pages' scripts would print at every launch kept out of the terminal.
void PrepareWebEngine();

}  // namespace tolvane
