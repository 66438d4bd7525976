/*
 * Checks that ConfirmQuit asks to save only when the list holds rows that are not marked saved; an
 * empty list closes even though its flag is false.
 */
#include "session/ConfirmQuit.h"

#include <gtest/gtest.h>

#include "results/ResultList.h"

namespace tolvane {
namespace {

TEST(ConfirmQuit, AsksOnlyWhenRowsWereNeverSaved) {
    struct Case {
        const char* name;
        int rows;
        bool saved;
        QuitDecision decision;
    };
    const Case cases[] = {
        {"empty list", 0, false, QuitDecision::Close},
        {"saved rows", 2, true, QuitDecision::Close},
        {"unsaved rows", 2, false, QuitDecision::AskToSave},
        {"one unsaved row", 1, false, QuitDecision::AskToSave},
    };
    for (const Case& c : cases) {
        ResultList results;
        for (int i = 0; i < c.rows; ++i)
            results.AddResultRow({"a" + std::to_string(i) + "@b.com", "", "", ""});
        // The flag is set after the rows are added, because adding a row clears it.
        results.SetResultsSaved(c.saved);
        EXPECT_EQ(ConfirmQuit(results), c.decision) << c.name;
    }
}

}  // namespace
}  // namespace tolvane
