#include "ui/HelpWindow.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tolvane {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Tolvane E-mail finder Help"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    browser->setAccessibleName(QStringLiteral("Help topic"));
    // Links out of the help folder go to the desktop's browser.
    browser->setOpenExternalLinks(true);
    layout->addWidget(browser);
    resize(560, 480);
}

void HelpWindow::ShowTopic(const QString& file, QWidget* owner) {
    if (owner != nullptr && parentWidget() != owner) {
        // A new parent makes a hidden top-level window of it again.
        setParent(owner, windowFlags());
    }
    browser->setSource(QUrl::fromLocalFile(file));
    show();
    raise();
    activateWindow();
}

}  // namespace tolvane
