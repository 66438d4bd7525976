#pragma once

#include <string>

namespace tolvane {

enum class ClearAnswer { Yes, No, Cancel };

// What the engine asks or tells the user when a Start cannot go ahead as it stands: a warning
// that refuses the Start, and the question whether the old results go first.
class SearchPrompts {
  public:
    virtual ~SearchPrompts() = default;
    // A message box titled "Warning!" with one OK button.
    virtual void ShowWarning(const std::string& message) = 0;
    // "Clear existing results first?" with Yes, No and Cancel.
    virtual ClearAnswer AskClearResults() = 0;
};

}  // namespace tolvane
