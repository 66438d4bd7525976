#pragma once

#include <QTableView>
#include <QUrl>
#include <functional>
#include <optional>

class QMenu;

namespace tolvane {

class ResultsModel;

// What "Open Location" may open: an http or https address, or a local file that exists. Any
// other text (another scheme, a missing file, nothing) opens nothing.
std::optional<QUrl> LocationToOpen(const QString& location);

// The results table: four columns with their widths, grid lines, one whole row selected at a
// time, a sort on a header click, and the context menu "Copy E-mail", "Copy Location",
// "Open Location" for the selected row.
class ResultsTable final : public QTableView {
    Q_OBJECT
  public:
    ResultsTable(ResultsModel& model, QWidget* parent);

    // How a location is opened; the desktop's open service unless a test replaces it.
    void SetOpener(std::function<void(const QUrl&)> opener) { opener_ = std::move(opener); }

    QMenu* ContextMenu() const { return menu_; }
    void CopyEmail();
    void CopyLocation();
    void OpenLocation();

  private:
    // The selected row; nothing when no row is selected.
    std::optional<int> SelectedRow() const;

    ResultsModel& model_;
    QMenu* menu_;
    std::function<void(const QUrl&)> opener_;
};

}  // namespace tolvane
