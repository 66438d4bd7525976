#include "session/HelpTopics.h"

#include <array>
#include <string>

namespace tolvane {

namespace {

// By page: "Search on site", "Search using keywords", "Search in list", "Search in files",
// "Options", "Settings".
constexpr std::array<int, 6> kPageContexts{200, 210, 220, 280, 230, 240};

}  // namespace

std::optional<int> HelpContextFor(bool linkGeneratorVisible, int activePage) {
    if (linkGeneratorVisible) return kLinkGeneratorHelpContext;
    if (activePage < 0 || activePage >= static_cast<int>(kPageContexts.size())) return std::nullopt;
    return kPageContexts[static_cast<std::size_t>(activePage)];
}

std::filesystem::path HelpTopicPath(const std::filesystem::path& programFolder, int context) {
    return programFolder / "help" / ("topic-" + std::to_string(context) + ".html");
}

}  // namespace tolvane
