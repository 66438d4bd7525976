#pragma once

#include <string>

namespace tolvane {

// Title and location of the page (or file) being analysed.
struct PageContext {
    std::string title;
    std::string location;
};

}  // namespace tolvane
