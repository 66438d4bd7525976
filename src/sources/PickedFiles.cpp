/*
 * Merges the file list's lines with newly picked paths in one SortedStringList. Blank lines are
 * dropped, and the current lines go in before the picked paths, so their spelling is the one kept.
 */
#include "sources/PickedFiles.h"

#include "analysis/TextHelpers.h"
#include "analysis/lists/SortedStringList.h"

namespace tolvane {

std::vector<std::string> MergePickedFiles(const std::vector<std::string>& currentLines,
                                          const std::vector<std::string>& pickedPaths) {
    SortedStringList merged;
    for (const std::string& line : currentLines) {
        if (!TrimControlAndSpace(line).empty()) merged.Add(line);
    }
    for (const std::string& path : pickedPaths)
        merged.Add(path);
    return std::vector<std::string>(merged.begin(), merged.end());
}

}  // namespace tolvane
