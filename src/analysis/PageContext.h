#pragma once

#include <string>

#include "analysis/SharedText.h"

namespace tolvane {

// Title and location of the page (or file) being analysed.
struct PageContext {
    SharedText title;
    SharedText location;
};

}  // namespace tolvane
