#include "storage/CrawlDumps.h"

#include <string>

#include "storage/WholeFile.h"

namespace tolvane {

namespace {

std::string LinesOf(const SortedStringList& list) {
    std::string text;
    for (const std::string& entry : list)
        text += entry + "\r\n";
    return text;
}

}  // namespace

StorageErrors DumpCrawlLists(const std::filesystem::path& dataFolder,
                             const SortedStringList& visitedLinks, const LinkQueue& linkQueue) {
    StorageErrors errors;
    if (auto error = WriteFileAtomically(dataFolder / kVisitedLinksDumpName, LinesOf(visitedLinks)))
        errors.push_back(std::move(*error));
    if (auto error =
            WriteFileAtomically(dataFolder / kLinkQueueDumpName, LinesOf(linkQueue.Entries())))
        errors.push_back(std::move(*error));
    return errors;
}

}  // namespace tolvane
