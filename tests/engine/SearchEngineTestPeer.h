#pragma once

#include "engine/SearchEngine.h"

namespace tolvane {

// The engine's inner steps and its fetch slots, for tests that pin them one at a time.
class SearchEngineTestPeer {
  public:
    explicit SearchEngineTestPeer(SearchEngine& engine) : engine_(engine) {}

    // The checks of a Start with these options.
    bool ValidateStart(const SearchOptions& options) {
        engine_.options_ = options;
        return engine_.ValidateStart().Started();
    }
    void SeedSite(SeedStep step) { engine_.SeedSite(step); }
    SlotPool& Pool() { return engine_.pool_; }

  private:
    SearchEngine& engine_;
};

}  // namespace tolvane
