#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sources/documents/ReadingBudget.h"

namespace tolvane {

struct PdfUriActions {
    std::vector<std::string> targets;  // in the order of the file
    bool overCap = false;              // the object streams unpacked past the budget
};

// The targets of a PDF's URI actions (the /A of link annotations, and of outline entries), read
// from the file's own bytes: poppler's C++ interface does not hand out annotations. An action is
// found as "/URI" followed by a string, in plain objects and in the FlateDecode object streams
// (/Type /ObjStm) of PDF 1.5, which are unpacked under the budget. The strings of an encrypted
// file are encrypted too, so this is for files that are not.
PdfUriActions FindPdfUriActions(std::string_view bytes, ReadingBudget& budget);

}  // namespace tolvane
