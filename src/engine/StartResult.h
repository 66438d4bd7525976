#pragma once

#include <optional>
#include <string>

namespace tolvane {

// What a Start did: it began a search, or it ran nothing for the reason named.
struct StartResult {
    // Which check stopped the Start.
    enum class Refusal {
        BadStartingUrl,
        NoKeywords,
        NoAddresses,
        NoFiles,
        // The selected keyword profile lacks a paging number (startpage, increment, linksonpage).
        ProfileWithoutPaging,
        // The user answered Cancel to "Clear existing results first?".
        ClearCancelled
    };

    // Empty when the search started.
    std::optional<Refusal> refusal;
    // What the user was told: the warning's text, or why the profile gives no result pages;
    // empty when the search started or the user cancelled.
    std::string message;

    bool Started() const { return !refusal; }
};

}  // namespace tolvane
