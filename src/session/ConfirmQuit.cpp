/*
 * Decides a close in two steps: ConfirmQuit looks at the rows, and only AskToSave leads to the
 * question whose answer goes to ConfirmQuitAnswered.
 */
#include "session/ConfirmQuit.h"

#include "results/ResultList.h"

namespace tolvane {

QuitDecision ConfirmQuit(const ResultList& results) {
    // An empty list has nothing to lose, so it closes even when unsaved.
    if (results.RowCount() == 0 || results.ResultsSaved()) return QuitDecision::Close;
    return QuitDecision::AskToSave;
}

QuitDecision ConfirmQuitAnswered(SaveQuestionAnswer answer) {
    switch (answer) {
        case SaveQuestionAnswer::Yes:
            return QuitDecision::ShowSaveMenuAndStayOpen;
        case SaveQuestionAnswer::No:
        case SaveQuestionAnswer::Dismissed:
            return QuitDecision::Close;
    }
    return QuitDecision::Close;
}

}  // namespace tolvane
