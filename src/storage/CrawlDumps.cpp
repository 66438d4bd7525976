#include "storage/CrawlDumps.h"

#include <string>

#include "analysis/links/UserInformation.h"
#include "storage/WholeFile.h"

namespace tolvane {

namespace {

// The lines of a list of addresses or of queue entries, without the passwords an address may
// carry (see WithoutPassword).
std::string LinesOf(const SortedStringList& list, bool queueEntries) {
    std::string text;
    for (const std::string& entry : list) {
        if (entry.find('@') == std::string::npos) {
            text += entry;
        } else {
            text += queueEntries ? EntryWithoutPassword(entry) : WithoutPassword(entry);
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace

StorageErrors DumpCrawlLists(const std::filesystem::path& dataFolder,
                             const SortedStringList& visitedLinks, const LinkQueue& linkQueue) {
    StorageErrors errors;
    if (auto error =
            WriteFileAtomically(dataFolder / kVisitedLinksDumpName, LinesOf(visitedLinks, false)))
        errors.push_back(std::move(*error));
    if (auto error = WriteFileAtomically(dataFolder / kLinkQueueDumpName,
                                         LinesOf(linkQueue.Entries(), true)))
        errors.push_back(std::move(*error));
    return errors;
}

}  // namespace tolvane
