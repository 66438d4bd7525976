#pragma once

#include <string_view>

namespace tolvane {

class ResultList;

inline constexpr std::string_view kSaveBeforeQuitQuestion = "Save results before quitting?";

// What the window does next when the user asks to close it.
enum class QuitDecision {
    Close,                    // the close goes on
    AskToSave,                // ask kSaveBeforeQuitQuestion with the buttons Yes and No
    ShowSaveMenuAndStayOpen,  // pop the "Save" menu up at the mouse pointer; no close
};

enum class SaveQuestionAnswer { Yes, No, Dismissed };

// Run before anything of the close happens: rows that were never saved ask first.
QuitDecision ConfirmQuit(const ResultList& results);

// Yes offers the "Save" menu and keeps the window, so that the user can export and close again;
// No, or a dialog dismissed any other way, lets the close go on.
QuitDecision ConfirmQuitAnswered(SaveQuestionAnswer answer);

}  // namespace tolvane
