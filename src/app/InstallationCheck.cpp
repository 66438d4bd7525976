/*
 * Reports, for the --check-installation run, what the started window found. It prints the program
 * folder, whether an engine profile file sits there or the built-in profiles are used, the section
 * names in the window's profile text, whether the engine name plate has a picture, and each help
 * topic file that is absent. Only a missing plate or missing topics count as faults, so files that
 * could not be read at start-up are printed but still allow exit code 0.
 * DrawOffscreenForCheckWithoutDisplay runs before the application exists and only sets the Qt
 * platform variable.
 */
#include "InstallationCheck.h"

#include <QByteArray>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <cstring>
#include <filesystem>
#include <vector>

#include "analysis/Ascii.h"
#include "session/HelpTopics.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"

namespace tolvane {

namespace {

// Every topic the window can open: one per page the user sees, and the link generator's.
std::vector<int> HelpContexts() {
    // The link generator's topic comes first, and a page for which HelpContextFor gives nothing
    // adds no entry, so the total printed below can be less than kWindowPageCount + 1.
    std::vector<int> contexts{kLinkGeneratorHelpContext};
    for (int page = 0; page < kWindowPageCount; ++page) {
        if (const std::optional<int> context = HelpContextFor(false, page)) {
            contexts.push_back(*context);
        }
    }
    return contexts;
}

}  // namespace

int CheckInstallation(const MainWindow& window, const DataFolders& folders,
                      const StorageErrors& startupErrors, std::ostream& out) {
    int faults = 0;
    out << "program folder: " << folders.programFolder.string() << '\n';
    const std::filesystem::path profileFile = folders.programFolder / "searchengines.txt";
    out << "engine profiles: "
        << (std::filesystem::is_regular_file(profileFile) ? profileFile.string() : "built-in")
        << '\n';

    // The engine profiles as the window read them: the section names of its profile text.
    const auto* profiles =
        window.findChild<const QPlainTextEdit*>(QStringLiteral("engineProfiles"));
    out << "engine sections:";
    // When the window has no widget of that name, the line ends after its label and no fault is
    // counted.
    if (profiles != nullptr) {
        for (const std::string& line :
             SplitLines(profiles->toPlainText(), FinalLineBreak::EndsTheLastLine)) {
            const std::string_view name = TrimAsciiWhitespace(line);
            if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
                out << ' ' << name.substr(1, name.size() - 2);
        }
    }
    out << '\n';

    // The keyword page shows the chosen engine's name plate from the folder's logos.
    const auto* plate = window.findChild<const QLabel*>(QStringLiteral("EngineLogo"));
    const bool plateShown = plate != nullptr && !plate->pixmap().isNull();
    out << "engine name plate: " << (plateShown ? "shown" : "missing") << '\n';
    if (!plateShown) ++faults;

    const std::vector<int> contexts = HelpContexts();
    int found = 0;
    for (int context : contexts) {
        const std::filesystem::path topic = HelpTopicPath(folders.programFolder, context);
        if (std::filesystem::is_regular_file(topic)) {
            ++found;
        } else {
            out << "missing: " << topic.string() << '\n';
            ++faults;
        }
    }
    out << "help topics: " << found << " of " << contexts.size() << '\n';

    for (const StorageError& error : startupErrors)
        out << "not read: " << error.Message() << '\n';
    out << (faults == 0 ? "installation complete\n" : "installation incomplete\n");
    return faults == 0 ? 0 : 1;
}

void DrawOffscreenForCheckWithoutDisplay(int argc, char** argv) {
    bool checking = false;
    // Any argument after the program name may carry the flag, in any position.
    for (int i = 1; i < argc; ++i)
        checking = checking || std::strcmp(argv[i], "--check-installation") == 0;
    if (!checking) return;
    // A variable set to any non-empty value leaves the platform choice to Qt; unset and empty are
    // treated alike.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name)) return;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

}  // namespace tolvane
