#pragma once

#include <QIcon>

namespace tolvane {

// The window's shared pictures, by number: 0 an address (every results row, "Copy E-mail"),
// 1 the web search pages, 2 "Options", 3 "Settings", 4 the CSV export, 5 the text exports,
// 6 "Open Location" and the second internal page, 7 "Copy Location" and "Search in files".
// Drawn in code, 16 x 16.
inline constexpr int kPictureCount = 8;
QIcon Picture(int index);

// The glyphs of "Start" and of "Stop/Pause" while a search runs.
QIcon StartGlyph();
QIcon RunningGlyph();

// The window icon, 32 x 32.
QIcon WindowIcon();

}  // namespace tolvane
