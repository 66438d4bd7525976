#pragma once

#include "sources/documents/DocumentKind.h"
#include "sources/documents/DocumentText.h"
#include "sources/documents/ReadingBudget.h"
#include "sources/documents/ZipArchive.h"

namespace tolvane {

// The text, title and hyperlinks of an Office Open XML (DOCX, XLSX, PPTX) or OpenDocument
// (ODT, ODS, ODP) file, read part by part from its archive. Embedded objects, comments and
// pictures are not read.
DocumentText ReadZipDocument(DocumentKind kind, const ZipArchive& archive, ReadingBudget& budget);

}  // namespace tolvane
