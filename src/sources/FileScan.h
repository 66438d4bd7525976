#pragma once

#include <string>

#include "analysis/PageContext.h"
#include "analysis/email/EmailHarvester.h"

namespace tolvane {

// Scans one local file for addresses: the file's path becomes the location of its rows, and
// each new accepted address is reported at once. With binary files skipped, the file is read
// only up to its first zero byte; otherwise zero bytes read as spaces. The file is read in
// chunks, so its size does not matter. Returns false when the path names no file; a file that
// exists but cannot be read is scanned as empty.
bool ScanFileForEmails(const std::string& path, bool skipBinary, PageContext& context,
                       EmailHarvester& harvester);

}  // namespace tolvane
