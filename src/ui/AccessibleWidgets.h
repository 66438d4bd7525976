#pragma once

namespace tolvane {

// Tells assistive tools about the widgets whose stock accessibility falls short: a link label
// that can be pressed, and drop-downs named after their caption rather than the item they show.
// Made once, with the application object.
void InstallAccessibleInterfaces();

}  // namespace tolvane
