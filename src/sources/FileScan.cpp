#include "sources/FileScan.h"

#include <sys/stat.h>

#include "sources/FileContent.h"

namespace tolvane {

bool ScanFileForEmails(const std::string& path, bool skipBinary, PageContext& context,
                       EmailHarvester& harvester) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    context.title.clear();
    context.location = path;
    FileContent content(path);
    harvester.ExtractEmails(ScannableContent(content.View(), skipBinary), SearchMode::FileSearch);
    return true;
}

}  // namespace tolvane
