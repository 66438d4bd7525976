#pragma once

#include <cstdint>

#include "analysis/html/TokenSink.h"

namespace tolvane::html {

// What an element's own start tag says about showing it: its hidden attribute and the display
// and visibility declarations of its style attribute. Style sheets and classes are not read.
struct ElementVisibility {
    enum class Visibility : std::uint8_t { Inherited, Hidden, Visible };

    // display:none, or the hidden attribute that no display declaration overrides: the element
    // has no box, so neither it nor anything in it is shown, and it parts no words.
    bool displayNone = false;
    // visibility:hidden (or collapse) keeps the box but not its text; a descendant may show its
    // own text again with visibility:visible.
    Visibility visibility = Visibility::Inherited;

    bool Hides() const { return displayNone || visibility == Visibility::Hidden; }
};

ElementVisibility ReadElementVisibility(const StartTag& tag);

}  // namespace tolvane::html
