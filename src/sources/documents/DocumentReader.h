#pragma once

#include <string_view>

#include "sources/documents/DocumentKind.h"
#include "sources/documents/DocumentLimits.h"
#include "sources/documents/DocumentText.h"

namespace tolvane {

// Reads a document of any kind this program knows, told by its content (DocumentKindOfContent),
// under the limits. Never throws for what the bytes hold: a document that is not one of the
// kinds, is damaged or encrypted gives no text and a one-line problem.
DocumentText ReadDocument(std::string_view bytes, const DocumentLimits& limits = {});

// The same for a document whose kind is known already.
DocumentText ReadDocument(DocumentKind kind, std::string_view bytes,
                          const DocumentLimits& limits = {});

}  // namespace tolvane
