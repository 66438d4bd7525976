#pragma once

#include <string>

#include "analysis/EmailHarvester.h"
#include "analysis/PageContext.h"

namespace tolvane {

// Scans one local file for addresses: the file's path becomes the location of its rows, and
// each new accepted address is reported at once. Returns false when the file does not exist
// (an unreadable file that exists is scanned as empty).
bool ScanFileForEmails(const std::string& path, bool skipBinary, PageContext& context,
                       EmailHarvester& harvester);

}  // namespace tolvane
