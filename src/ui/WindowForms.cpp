// The window's small forms: the link generator, the About box and the help viewer.
#include <QTabWidget>
#include <algorithm>
#include <filesystem>

#include "session/HelpTopics.h"
#include "ui/HelpWindow.h"
#include "ui/MainWindow.h"
#include "ui/WindowDialogs.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/LinkGeneratorDialog.h"

namespace tolvane {

// All three forms are made once, with the window as their parent, and reused at every opening. The
// generator gets the window's ShowHelpTopic, so its Help button shows the same context help.
void MainWindow::BuildDialogs() {
    linkGenerator_ = new LinkGeneratorDialog(
        services_.dialogs, [this] { ShowHelpTopic(); }, this);
    aboutBox_ = new AboutDialog(this);
    helpWindow_ = new HelpWindow(this);
}

void MainWindow::ShowAbout() {
    aboutBox_->exec();
}

void MainWindow::ShowHelpTopic() {
    const bool generatorShows = linkGenerator_->isVisible();
    // The page number is the current tab widget's position in pageHolders_, not its tab index. If
    // the widget is not among the holders, the number equals the holder count.
    const auto page = std::find(pageHolders_.begin(), pageHolders_.end(), tabs_->currentWidget());
    const std::optional<int> context =
        HelpContextFor(generatorShows, static_cast<int>(page - pageHolders_.begin()));
    // When HelpContextFor gives no context for this page and generator state, nothing is shown.
    if (!context) return;
    const std::filesystem::path topic = HelpTopicPath(services_.folders.programFolder, *context);
    std::error_code ignored;
    // The error_code overload makes a missing or unreadable path count as "not a file" instead of
    // throwing.
    if (!std::filesystem::is_regular_file(topic, ignored)) {
        services_.dialogs.ShowWarning(QStringLiteral("The help topic %1 cannot be found.")
                                          .arg(QString::fromStdString(topic.string())));
        return;
    }
    // ShowTopic is handed the generator while it is visible and the main window otherwise.
    helpWindow_->ShowTopic(QString::fromStdString(topic.string()),
                           generatorShows ? static_cast<QWidget*>(linkGenerator_) : this);
}

}  // namespace tolvane
