#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <optional>

class QLabel;

namespace tolvane {

// The texts of the status bar's panels, drawn at most every kRefreshMs. A crawl reports every
// page, hundreds a second, and laying out and painting each text cost the window more than
// the crawl itself; a person reads the panels a few times a second at most.
class StatusPanels final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kRefreshMs = 50;
    static constexpr std::size_t kCount = 3;

    StatusPanels(const std::array<QLabel*, kCount>& panels, QObject* parent);

    // The panel shows the text within kRefreshMs, unless a newer text replaces it first.
    void Show(std::size_t panel, const QString& text);
    // Shows the waiting texts now: before a message box or a change of the run state, so that
    // what the panels say matches what the user is told.
    void ShowNow();

  private:
    std::array<QLabel*, kCount> panels_;
    std::array<std::optional<QString>, kCount> waiting_;
    QTimer refresh_;
};

}  // namespace tolvane
