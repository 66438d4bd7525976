#include "analysis/html/ElementVisibility.h"

#include <string>
#include <string_view>

#include "analysis/Ascii.h"

namespace tolvane::html {

namespace {

// A declaration's value as the cascade sees it: later declarations win, except that a later one
// without !important does not override an earlier one with it.
struct DeclaredValue {
    std::string_view value;
    bool important = false;
    bool set = false;

    void Declare(std::string_view newValue, bool newImportant) {
        if (set && important && !newImportant) return;
        value = newValue;
        important = newImportant;
        set = true;
    }
};

// The style attribute with its comments replaced by spaces, as CSS reads a comment.
std::string WithoutComments(std::string_view style) {
    std::string text;
    text.reserve(style.size());
    std::size_t at = 0;
    while (at < style.size()) {
        const std::size_t open = style.find("/*", at);
        if (open == std::string_view::npos) break;
        text.append(style.substr(at, open - at)).push_back(' ');
        const std::size_t close = style.find("*/", open + 2);
        at = close == std::string_view::npos ? style.size() : close + 2;
    }
    if (at < style.size()) text.append(style.substr(at));
    return text;
}

// Reads the declarations "property: value [!important]" between semicolons. Strings and
// escapes are not read: a semicolon inside a quoted value would part it, which only ever
// concerns properties other than display and visibility.
void ReadDeclarations(std::string_view style, DeclaredValue& display, DeclaredValue& visibility) {
    while (!style.empty()) {
        const std::size_t semicolon = style.find(';');
        const std::string_view declaration = style.substr(0, semicolon);
        style =
            semicolon == std::string_view::npos ? std::string_view() : style.substr(semicolon + 1);
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view property = TrimAsciiWhitespace(declaration.substr(0, colon));
        std::string_view value = TrimAsciiWhitespace(declaration.substr(colon + 1));
        bool important = false;
        if (const std::size_t bang = value.rfind('!'); bang != std::string_view::npos) {
            if (!EqualsIgnoringAsciiCase(TrimAsciiWhitespace(value.substr(bang + 1)), "important"))
                continue;
            important = true;
            value = TrimAsciiWhitespace(value.substr(0, bang));
        }
        if (value.empty()) continue;
        if (EqualsIgnoringAsciiCase(property, "display")) {
            display.Declare(value, important);
        } else if (EqualsIgnoringAsciiCase(property, "visibility")) {
            visibility.Declare(value, important);
        }
    }
}

}  // namespace

ElementVisibility ReadElementVisibility(const StartTag& tag) {
    DeclaredValue display;
    DeclaredValue visibility;
    // Holds the text the declared values point into when the style has comments.
    std::string uncommented;
    if (const auto style = tag.FindAttribute("style")) {
        std::string_view text = *style;
        if (text.find("/*") != std::string_view::npos) {
            uncommented = WithoutComments(text);
            text = uncommented;
        }
        ReadDeclarations(text, display, visibility);
    }
    ElementVisibility result;
    // The user agent's style sheet gives [hidden] display:none, which the element's own style
    // overrides.
    result.displayNone = display.set ? EqualsIgnoringAsciiCase(display.value, "none")
                                     : tag.FindAttribute("hidden").has_value();
    if (EqualsIgnoringAsciiCase(visibility.value, "hidden") ||
        EqualsIgnoringAsciiCase(visibility.value, "collapse")) {
        result.visibility = ElementVisibility::Visibility::Hidden;
    } else if (EqualsIgnoringAsciiCase(visibility.value, "visible") ||
               EqualsIgnoringAsciiCase(visibility.value, "initial")) {
        result.visibility = ElementVisibility::Visibility::Visible;
    }
    return result;
}

}  // namespace tolvane::html
