#pragma once

#include <string_view>

#include "sources/documents/DocumentText.h"
#include "sources/documents/ReadingBudget.h"

namespace tolvane {

// The text of a PDF page by page in reading order, as pdftotext gives it, its Info title and
// the targets of its URI actions, read with poppler's C++ interface. A file that needs a
// password, or that poppler cannot open, gives only the reason. Poppler prints nothing.
DocumentText ReadPdf(std::string_view bytes, ReadingBudget& budget);

}  // namespace tolvane
