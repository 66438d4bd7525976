#pragma once

#include <string>
#include <vector>

namespace tolvane {

// The file list after files were picked in the "Select files" dialog: the list's non-blank
// lines and the picked paths together, sorted without regard to letter case, each path once
// (the first spelling stays).
std::vector<std::string> MergePickedFiles(const std::vector<std::string>& currentLines,
                                          const std::vector<std::string>& pickedPaths);

}  // namespace tolvane
