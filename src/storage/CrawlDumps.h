#pragma once

#include <filesystem>

#include "analysis/links/LinkQueue.h"
#include "analysis/lists/SortedStringList.h"
#include "storage/StorageError.h"

namespace tolvane {

inline constexpr const char* kVisitedLinksDumpName = "spidered.txt";
inline constexpr const char* kLinkQueueDumpName = "listalinkova.txt";

// The diagnostic dumps of "save spidered": "spidered.txt" holds the visited addresses and
// "listalinkova.txt" the queue entries, one per line in the lists' order, each line followed by
// CR LF, the addresses without their passwords. They go to the data folder, since an installed
// program's folder is not writable.
StorageErrors DumpCrawlLists(const std::filesystem::path& dataFolder,
                             const SortedStringList& visitedLinks, const LinkQueue& linkQueue);

}  // namespace tolvane
