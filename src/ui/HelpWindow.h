#pragma once

#include <QDialog>

class QTextBrowser;

namespace tolvane {

// The help viewer: one topic file at a time, its links to the other topics followed inside it.
// Made once and reused; it does not block the window it belongs to.
class HelpWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent);

    // Shows the topic file and brings the viewer up over `owner`, the window the user asked
    // from. A modal owner blocks every window but its own, so the viewer belongs to it while it
    // shows.
    void ShowTopic(const QString& file, QWidget* owner);

    QTextBrowser* browser = nullptr;
};

}  // namespace tolvane
