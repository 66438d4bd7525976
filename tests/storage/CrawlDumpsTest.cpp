/*
 * Checks DumpCrawlLists, which writes the visited addresses to spidered.txt and the queued links,
 * as depth!address, to listalinkova.txt. Each line ends in CRLF. It returns a list of errors that
 * is empty on success. Each row writes into its own TempFolder, and the files are read back to
 * compare.
 */
#include "storage/CrawlDumps.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace tolvane {
namespace {

using testing::ReadTestFile;
using testing::TempFolder;

TEST(DumpCrawlLists, WritesBothListsInTheirOrder) {
    struct Row {
        std::vector<std::string> visited;
        std::vector<std::pair<int, std::string>> queued;
        std::string spidered;
        std::string queue;
    };
    const Row rows[] = {
        // "save spidered" before any search.
        {{}, {}, "", ""},
        {{"http://b/", "http://A/"},
         {{2, "http://y/"}, {1, "http://x/"}},
         "http://A/\r\nhttp://b/\r\n",
         "1!http://x/\r\n2!http://y/\r\n"},
        // A password in an address is not written; the user name and the rest are.
        {{"http://ann:pw@h/", "http://h/a@b:c"},
         {{0, "http://bob:secret@h/x"}, {10, "http://h/?a:b@c"}},
         "http://ann@h/\r\nhttp://h/a@b:c\r\n",
         "0!http://bob@h/x\r\n10!http://h/?a:b@c\r\n"},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        SortedStringList visited;
        for (const std::string& address : row.visited)
            visited.Add(address);
        LinkQueue queue;
        for (const auto& [depth, address] : row.queued)
            queue.Add(depth, address);
        // Empty lists still create both files, empty.
        EXPECT_TRUE(DumpCrawlLists(folder.Path(), visited, queue).empty());
        EXPECT_EQ(ReadTestFile(folder.Path() / "spidered.txt"), row.spidered);
        EXPECT_EQ(ReadTestFile(folder.Path() / "listalinkova.txt"), row.queue);
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / "spidered.txt"));
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / "listalinkova.txt"));
    }
}

TEST(DumpCrawlLists, FolderThatIsMissingGivesAnErrorPerFile) {
    SortedStringList visited;
    LinkQueue queue;
    // With the folder missing, each of the two files adds one error.
    EXPECT_EQ(DumpCrawlLists("/nonexistent/tolvane/", visited, queue).size(), 2u);
}

}  // namespace
}  // namespace tolvane
