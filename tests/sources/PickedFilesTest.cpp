/*
 * Checks MergePickedFiles, which combines the current list with newly picked files. Blank and
 * all-space entries are dropped, and duplicates are removed ignoring letter case, with the current
 * list's spelling winning over a picked one. The result is sorted ignoring case.
 */
#include "sources/PickedFiles.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(MergePickedFiles, ListAndPickedFilesAreSortedIgnoringCaseWithoutBlanksOrDuplicates) {
    struct Row {
        const char* name;
        std::vector<std::string> current;
        std::vector<std::string> picked;
        std::vector<std::string> merged;
    };
    const Row rows[] = {
        {"merged and sorted",
         {"/d/b.txt", "", "  ", "/d/A.txt"},
         {"/d/c.txt", "/d/a.TXT"},
         {"/d/A.txt", "/d/b.txt", "/d/c.txt"}},
        {"the list's spelling stays", {"/D/x.txt"}, {"/d/X.TXT"}, {"/D/x.txt"}},
        {"duplicates in the list itself", {"/b", "/a", "/B"}, {}, {"/a", "/b"}},
        {"an empty list", {}, {"/z", "/y"}, {"/y", "/z"}},
        {"nothing at all", {"", " "}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MergePickedFiles(row.current, row.picked), row.merged);
    }
}

}  // namespace
}  // namespace tolvane
