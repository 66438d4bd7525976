#pragma once

#include <filesystem>
#include <optional>

namespace tolvane {

// The link generator's topic; it wins over the main window's page while the generator shows.
inline constexpr int kLinkGeneratorHelpContext = 260;

// The context number of the help topic for what the user is looking at: the link generator's
// when it is visible, else the topic of the main window's active page (0 "Search on site" to 5
// "Settings"); the internal pages 6 and 7, and any other index, have none.
std::optional<int> HelpContextFor(bool linkGeneratorVisible, int activePage);

// The file of a help topic: "help/topic-NNN.html" in the program folder.
std::filesystem::path HelpTopicPath(const std::filesystem::path& programFolder, int context);

}  // namespace tolvane
