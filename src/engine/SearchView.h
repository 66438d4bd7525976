#pragma once

#include "engine/SearchPresenter.h"
#include "engine/SearchPrompts.h"

namespace tolvane {

// The window as the engine sees it: what it shows and what it asks. The command-line program
// and tests implement it too.
class SearchView : public SearchPresenter, public SearchPrompts {};

}  // namespace tolvane
