#pragma once

namespace tolvane {

// What Qt WebEngine needs before the application object is made: graphics contexts shared
// between the browser view and the windows, and, only when the process runs as root (where
// Chromium's sandbox cannot start), the sandbox switched off.
void PrepareWebEngine();

}  // namespace tolvane
