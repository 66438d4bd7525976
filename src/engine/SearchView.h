#pragma once

#include <string>

#include "engine/SearchOptions.h"
#include "engine/SearchPresenter.h"
#include "engine/SearchPrompts.h"

namespace tolvane {

// The window as the engine sees it: what it shows, what it asks, and its current option values.
// The command-line program and tests implement it too.
class SearchView : public SearchPresenter, public SearchPrompts {
  public:
    virtual const SearchOptions& Options() const = 0;
    // The starting address checks rewrite the "Starting URL:" text.
    virtual void SetStartingUrl(const std::string& text) = 0;
};

}  // namespace tolvane
