#pragma once

#include <string_view>

#include "sources/documents/DocumentText.h"
#include "sources/documents/ReadingBudget.h"

namespace tolvane {

// The text of an RTF file, its \info title and the targets of its HYPERLINK fields. Control
// words are passed over, the destinations that hold no text (font and colour tables, style
// sheets, pictures, objects' data, every "\*" destination but field instructions) are skipped,
// "\'hh" is read in the file's ANSI code page (\ansicpgN, else windows-1252) and "\uN" as the
// Unicode character it names, its fallback characters dropped (\ucN). The font-by-font
// character sets of \fcharset are not followed.
DocumentText ReadRtf(std::string_view bytes, ReadingBudget& budget);

}  // namespace tolvane
